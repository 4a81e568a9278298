#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform {

enum class BarStyle { Default, Black };

// The stack of screens. Pushing or popping runs the covered and the revealed screen through
// their appear/disappear steps at once; a window may slide the pictures, but the screens'
// life cycle does not wait for it.
class NavigationController {
 public:
  explicit NavigationController(std::shared_ptr<ViewController> root);

  void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
  // Pops the top screen unless it is the root. Returns the popped one.
  std::shared_ptr<ViewController> popViewController(bool animated);

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
  std::shared_ptr<ViewController> topViewController() const { return stack_.back(); }

  bool isNavigationBarHidden() const { return barHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated);
  BarStyle barStyle() const { return barStyle_; }
  void setBarStyle(BarStyle style) { barStyle_ = style; }
  // The bar is always drawn opaque, so its translucency changes nothing.
  void setBarTranslucent(bool /*translucent*/) {}

  // Whether the keyboard's help is shown over the screens (F1, or a screen's help button).
  bool isHelpShown() const { return helpShown_; }
  void setHelpShown(bool shown) { helpShown_ = shown; }

  // Shows the root screen (its first appearance).
  void start();

  // Told after every push and pop (screen, pushed or popped); the headless log listens here.
  using Observer = std::function<void(const ViewController&, bool pushed)>;
  void setObserver(Observer observer) { observer_ = std::move(observer); }
  // Clock time of the last push or pop, for a window's slide animation.
  double lastTransitionTime() const { return lastTransition_; }
  bool lastTransitionWasPush() const { return lastWasPush_; }

 private:
  std::vector<std::shared_ptr<ViewController>> stack_;
  bool barHidden_ = false;
  BarStyle barStyle_ = BarStyle::Default;
  Observer observer_;
  double lastTransition_ = -1;
  bool lastWasPush_ = true;
  bool helpShown_ = false;
};

}  // namespace platform
