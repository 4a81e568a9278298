#pragma once

#include <memory>

#include "platform/ui/Slider.h"
#include "platform/ui/ViewController.h"

class SVViewController;

// Shows the observer's EMF intensity and frequency bound; moving a slider changes the
// observer's value at once and keeps it for the next start.
class SVSettingsViewController : public platform::ViewController {
 public:
  void viewDidLoad() override;
  std::string screenName() const override { return "settings"; }

  void setIntensity(platform::Control& sender);
  // The frequency slider's action, which the observer's frequency bound was left without.
  void setFrequency(platform::Control& sender);

  std::shared_ptr<SVViewController> parent;
  std::shared_ptr<platform::Slider> slideIntensity;
  std::shared_ptr<platform::Slider> slideFrequency;

 protected:
  void loadScene(platform::View& root) override;
};
