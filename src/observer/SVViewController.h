#pragma once

#include <memory>

#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/ViewController.h"

// The observer screen: the live picture with the ghosts, the instruments and the panel.
class SVViewController : public platform::ViewController {
 public:
  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void prepareForSegue(const platform::StoryboardSegue& segue) override;
  std::string screenName() const override { return "observer"; }

  double intensity() const { return intensity_; }
  void setIntensity(double intensity) { intensity_ = intensity; }
  double frequency() const { return frequency_; }
  void setFrequency(double frequency) { frequency_ = frequency; }
  bool shouldAskForReview = false;

  std::shared_ptr<platform::Button> butSettings;
  std::shared_ptr<platform::Button> butSpiritism;
  std::shared_ptr<platform::Button> butCamera;

 protected:
  void loadScene(platform::View& root) override;

 private:
  double intensity_ = 1.0;
  double frequency_ = 0.5;
};
