#pragma once

#include <cmath>
#include <numbers>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "observer/SVViewController.h"
#include "platform/capture/CaptureDevice.h"
#include "platform/capture/CaptureVideoDevice.h"
#include "platform/exec/Random.h"
#include "platform/sensors/DevicePose.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "sharing/SVShareViewController.h"
#include "speech/FliteTTS.h"
#include "support/FakePlatform.h"
#include "support/SimulatedTime.h"

namespace testing_support {

// A camera that sees an evenly lit grey wall, slowly (one frame a second by default) so that
// tests of many virtual minutes stay quick.
class GreyWallCamera : public platform::CaptureVideoDevice {
 public:
  explicit GreyWallCamera(double interval) : interval_(interval) {}
  std::string localizedName() const override { return "Grey wall"; }
  double deliveryInterval() const override { return interval_; }
  cv::Mat captureFrame(cv::Size size) override {
    return cv::Mat(size, CV_8UC3, cv::Scalar::all(60));
  }

 private:
  double interval_;
};

// An observer screen at the root of a navigation stack, on virtual time, with the grey-wall
// camera, the sensors of the fake platform's device pose, and every event and utterance recorded.
class ObserverTest : public SimulatedTimeTest {
 protected:
  explicit ObserverTest(double frameInterval = 1.0) {
    platform::Random::seed(5);
    fake->camera = std::make_shared<GreyWallCamera>(frameInterval);
    fake->onSpeech = [this](const speech::SpeechRequest& request) { speech.push_back(request); };
    storyboard.registerScreen("cam", [] { return std::make_shared<SVViewController>(); });
    storyboard.registerScreen("other", [] { return std::make_shared<platform::ViewController>(); });
    storyboard.registerScreen("share", [] { return std::make_shared<SVShareViewController>(); });
    observer = std::static_pointer_cast<SVViewController>(storyboard.instantiate("cam"));
    navigation = std::make_shared<platform::NavigationController>(observer);
  }
  ~ObserverTest() override { observer->viewWillDisappear(false); }

  void show() { navigation->start(); }
  // Turns the device so that the line of sight points at bearing `angle` of the ghost model
  // (upright: heading 360 - angle in degrees).
  void lookAt(double angle) {
    const double degrees = std::fmod(720.0 - angle * 180.0 / std::numbers::pi, 360.0);
    fake->devicePose().setHeading(degrees);
  }
  std::shared_ptr<SVGhost> livingGhost() const {
    const auto& list = observer->ghostList()->aList();
    return list.empty() ? nullptr : list.front();
  }
  std::vector<FakePlatform::Event> eventsNamed(const std::string& name) const {
    std::vector<FakePlatform::Event> found;
    for (const auto& e : fake->events()) {
      if (e.name == name) found.push_back(e);
    }
    return found;
  }
  std::vector<std::string> spokenTexts() const {
    std::vector<std::string> texts;
    for (const auto& r : speech) texts.push_back(r.text);
    return texts;
  }

  InstalledFakePlatform fake;
  platform::Storyboard storyboard;
  std::shared_ptr<SVViewController> observer;
  std::shared_ptr<platform::NavigationController> navigation;
  std::vector<speech::SpeechRequest> speech;
};

}  // namespace testing_support
