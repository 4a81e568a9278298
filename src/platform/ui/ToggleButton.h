#pragma once

#include <string>

#include "platform/ui/Button.h"

namespace platform {

// A button that stays on or off: every tap (touch, key or scenario) turns it over before its
// other actions run. Drawn filled while on; a screen reader hears its state after its name.
class ToggleButton : public Button {
 public:
  explicit ToggleButton(const Rect& frame);

  bool isOn() const { return on_; }
  void setOn(bool on) { on_ = on; }

  std::string accessibleName() const override;
  void draw(Canvas& canvas) const override;

 private:
  bool on_ = false;
};

}  // namespace platform
