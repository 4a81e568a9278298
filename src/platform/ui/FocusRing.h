#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Control.h"

namespace platform {

// Where the keyboard is on a screen: the control Tab last reached, among the screen's visible,
// enabled controls in reading order (rows from the top, each row from the left).
class FocusRing {
 public:
  // The controls under `root` that Tab reaches, in reading order.
  static std::vector<std::shared_ptr<Control>> stops(View& root);

  // The focused control, or nothing when it has left the screen (hidden, disabled, or the
  // screen changed).
  std::shared_ptr<Control> current(View& root) const;
  // Tab (forward) or Shift+Tab; from nothing, the first or the last stop.
  void move(View& root, bool forward);
  void clear() { focused_.reset(); }

 private:
  std::weak_ptr<Control> focused_;
};

// The view's frame in the window's points.
Rect frameOnScreen(const View& view);
// Whether any of the view's frame is inside the screen (a panel parked below its edge is
// there for no one).
bool isOnScreen(const View& view);

}  // namespace platform
