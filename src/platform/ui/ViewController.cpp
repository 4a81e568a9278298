/*
 * Gives a screen its view on demand and passes segues on to its storyboard. The loading steps run
 * only while no view is set, so later calls to view() return the same one.
 */
#include "platform/ui/ViewController.h"

#include "platform/ui/Storyboard.h"

namespace platform {

std::shared_ptr<View> ViewController::view() {
  if (!view_) {
    loadView();
    if (!view_) view_ = std::make_shared<View>(Rect(0, 0, kScreenSize.width, kScreenSize.height));
    // The view is set by now, so viewDidLoad() may call view() without loading again.
    viewDidLoad();
  }
  return view_;
}

void ViewController::loadView() {
  view_ = std::make_shared<View>(Rect(0, 0, kScreenSize.width, kScreenSize.height));
  view_->setName("view");
  loadScene(*view_);
}

std::vector<std::string> ViewController::sceneOutletNames() {
  View scratch(Rect(0, 0, kScreenSize.width, kScreenSize.height));
  loadScene(scratch);
  std::vector<std::string> names;
  // The last entry is taken first, so later subviews are named before earlier ones.
  std::vector<const View*> pending{&scratch};
  while (!pending.empty()) {
    const View* v = pending.back();
    pending.pop_back();
    if (!v->name().empty()) names.push_back(v->name());
    for (const auto& sub : v->subviews()) pending.push_back(sub.get());
  }
  return names;
}

void ViewController::performSegue(const std::string& identifier) {
  if (storyboard_) storyboard_->performSegue(identifier, *this);
}

}  // namespace platform
