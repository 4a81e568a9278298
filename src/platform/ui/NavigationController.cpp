/*
 * Keeps the stack of screens and calls their appearance steps synchronously around each change.
 * The stack holds at least the root, which is never popped, so its top can be read without a
 * check. The observer is called last, when the stack and the screens have settled.
 */
#include "platform/ui/NavigationController.h"

#include "platform/exec/Clock.h"

namespace platform {

NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
  root->setNavigationController(this);
  stack_.push_back(std::move(root));
}

void NavigationController::start() {
  auto root = stack_.front();
  root->view();
  root->viewWillAppear(false);
  root->viewDidAppear(false);
  if (observer_) observer_(*root, true);
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller,
                                              bool animated) {
  auto covered = stack_.back();
  // Set before the view is asked for, so the screen can already reach its navigation stack while
  // its view is made.
  controller->setNavigationController(this);
  controller->view();
  covered->viewWillDisappear(animated);
  controller->viewWillAppear(animated);
  stack_.push_back(controller);
  lastTransition_ = Clock::now();
  lastWasPush_ = true;
  covered->viewDidDisappear(animated);
  controller->viewDidAppear(animated);
  if (observer_) observer_(*controller, true);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
  if (stack_.size() < 2) return nullptr;
  // These copies keep both screens alive through the callbacks, after pop_back has dropped the
  // stack's own reference.
  auto popped = stack_.back();
  auto revealed = stack_[stack_.size() - 2];
  popped->viewWillDisappear(animated);
  revealed->viewWillAppear(animated);
  // The "will" steps still see the old top of the stack, the "did" steps the new one.
  stack_.pop_back();
  lastTransition_ = Clock::now();
  lastWasPush_ = false;
  popped->viewDidDisappear(animated);
  revealed->viewDidAppear(animated);
  if (observer_) observer_(*popped, false);
  return popped;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) { barHidden_ = hidden; }

}  // namespace platform
