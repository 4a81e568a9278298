#include "observer/SVViewController.h"

#include "app/ReviewRequest.h"
#include "app/SVSettingsViewController.h"
#include "platform/NavigationController.h"
#include "platform/Storyboard.h"
#include "platform/Theme.h"

namespace {

std::shared_ptr<platform::Button> makeButton(platform::View& root, const std::string& name,
                                             const platform::Rect& frame, const std::string& title) {
  auto button = std::make_shared<platform::Button>(frame);
  button->setName(name);
  button->setTitle(title);
  root.addSubview(button);
  return button;
}

}  // namespace

void SVViewController::loadScene(platform::View& root) {
  root.setBackgroundColor(platform::theme::kBackground);
  auto label = std::make_shared<platform::Label>(platform::Rect(0, 250, 320, 40));
  label->setText("Scanning...");
  label->setAlignment(platform::TextAlignment::Center);
  label->setTextColor(platform::theme::kAccent);
  root.addSubview(label);
  butSettings = makeButton(root, "butSettings", platform::Rect(12, 508, 90, 44), "Settings");
  butCamera = makeButton(root, "butCamera", platform::Rect(115, 500, 90, 56), "Capture");
  butSpiritism = makeButton(root, "butSpiritism", platform::Rect(218, 508, 90, 44), "Spirit");
  std::weak_ptr<SVViewController> weak =
      std::static_pointer_cast<SVViewController>(shared_from_this());
  butSettings->addTouchUpInside([weak](platform::Control&) {
    if (auto self = weak.lock()) self->performSegue("cam2set");
  });
  butSpiritism->addTouchUpInside([weak](platform::Control&) {
    if (auto self = weak.lock()) self->performSegue("cam2spirit");
  });
}

void SVViewController::loadView() {
  platform::ViewController::loadView();
  intensity_ = 1.0;
  frequency_ = 0.5;
  if (ReviewRequestCountSession()) shouldAskForReview = true;
}

void SVViewController::viewWillAppear(bool animated) {
  if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true, animated);
}

void SVViewController::viewWillDisappear(bool animated) {
  if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

void SVViewController::prepareForSegue(const platform::StoryboardSegue& segue) {
  if (segue.identifier == "cam2set") {
    if (auto settings = std::dynamic_pointer_cast<SVSettingsViewController>(segue.destination)) {
      settings->parent = std::static_pointer_cast<SVViewController>(shared_from_this());
    }
  }
}
