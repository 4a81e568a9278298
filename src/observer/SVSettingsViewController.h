#pragma once

#include <memory>

#include "platform/ui/Slider.h"
#include "platform/ui/ViewController.h"

class SVViewController;

// Shows the observer's EMF intensity and frequency bound; moving the intensity slider
// changes the observer's intensity at once.
class SVSettingsViewController : public platform::ViewController {
 public:
  void viewDidLoad() override;
  std::string screenName() const override { return "settings"; }

  void setIntensity(platform::Control& sender);

  std::shared_ptr<SVViewController> parent;
  std::shared_ptr<platform::Slider> slideIntensity;
  std::shared_ptr<platform::Slider> slideFrequency;

 protected:
  void loadScene(platform::View& root) override;
};
