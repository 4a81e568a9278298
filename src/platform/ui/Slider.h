#pragma once

#include "platform/ui/Control.h"

namespace platform {

// A horizontal slider; its value stays between its minimum and maximum.
class Slider : public Control {
 public:
  using Control::Control;

  float value() const { return value_; }
  void setValue(float value);
  float minimumValue() const { return minimum_; }
  float maximumValue() const { return maximum_; }
  void setRange(float minimum, float maximum);
  void addValueChanged(Action action) { valueChanged_.push_back(std::move(action)); }
  // Moves the thumb to `value` as a user would: the value-changed actions run.
  void slideTo(float value);

  void touchBegan(Point p) override;
  void touchMoved(Point p) override;
  void touchEnded(Point, bool) override { setHighlighted(false); }
  void draw(Canvas& canvas) const override;

 private:
  float valueAt(Point p) const;

  float value_ = 0;
  float minimum_ = 0;
  float maximum_ = 1;
  std::vector<Action> valueChanged_;
};

}  // namespace platform
