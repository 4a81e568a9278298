#pragma once

#include <limits>
#include <optional>
#include <string>

namespace platform {

// A basic layer animation of "transform.rotation" (an angle in radians) or "transform" (a
// uniform scale). Its presented value is a pure function of time, so a renderer, a test and a
// snapshot all see the same thing at the same moment.
struct LayerAnimation {
  static constexpr float kRepeatForever = std::numeric_limits<float>::infinity();

  std::string keyPath;
  std::optional<double> fromValue;  // none: from the layer's own value
  double toValue = 0;
  double duration = 0;
  float repeatCount = 1;
  bool autoreverses = false;
  double beginTime = 0;  // clock time at which it was added

  // The animated value at clock time t, or nothing once the animation is over (the layer then
  // shows its own value again). `modelValue` is the layer's own value (0 rad, scale 1).
  std::optional<double> presentedValue(double t, double modelValue) const;
};

}  // namespace platform
