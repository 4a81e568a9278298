/*
 * Builds the controller's view on first use: loadView() runs, then viewDidLoad(), and later calls
 * to view() return the same object.
 */
#include "platform/ViewController.h"

#include "platform/Storyboard.h"

namespace platform {

std::shared_ptr<View> ViewController::view() {
  if (!view_) {
    loadView();
    if (!view_) view_ = std::make_shared<View>(Rect(0, 0, kScreenSize.width, kScreenSize.height));
    // view_ is already set here, so calling view() from viewDidLoad() does not load again.
    viewDidLoad();
  }
  return view_;
}

void ViewController::loadView() {
  view_ = std::make_shared<View>(Rect(0, 0, kScreenSize.width, kScreenSize.height));
  view_->setName("view");
  loadScene(*view_);
}

void ViewController::performSegue(const std::string& identifier) {
  if (storyboard_) storyboard_->performSegue(identifier, *this);
}

}  // namespace platform
