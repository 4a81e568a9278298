#pragma once

#include <memory>

#include "platform/exec/Timer.h"
#include "platform/media/MediaPlayer.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/ViewController.h"

// The splash screen: a quiet looping melody and three progress bars, then the observer.
// It stays at the root of the navigation stack; the spiritism screen pauses its melody.
class SVInitViewController : public platform::ViewController {
 public:
  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  std::string screenName() const override { return "splash"; }

  void play();
  void stop();
  void inc();
  void flip();

  std::shared_ptr<platform::Timer> _timer;
  std::shared_ptr<platform::MediaPlayer> player;
  std::shared_ptr<platform::ProgressView> progressTot;
  std::shared_ptr<platform::ProgressView> progress1;
  std::shared_ptr<platform::ProgressView> progress2;
  std::shared_ptr<platform::ProgressView> progress3;
  std::shared_ptr<platform::Label> lbl1;
  std::shared_ptr<platform::Label> lbl2;
  std::shared_ptr<platform::Label> lbl3;

 protected:
  void loadScene(platform::View& root) override;

 private:
  void _flip();
};
