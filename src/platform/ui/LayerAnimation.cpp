#include "platform/ui/LayerAnimation.h"

#include <cmath>

namespace platform {

std::optional<double> LayerAnimation::presentedValue(double t, double modelValue) const {
  if (duration <= 0) return std::nullopt;
  const double elapsed = t - beginTime;
  if (elapsed < 0) return std::nullopt;
  // One cycle is there and, when autoreversing, back again; the repeat count counts cycles.
  const double cycle = autoreverses ? 2 * duration : duration;
  const double total = static_cast<double>(repeatCount) * cycle;
  if (std::isfinite(total) && elapsed >= total) return std::nullopt;
  double phase = std::fmod(elapsed, cycle);
  if (autoreverses && phase > duration) phase = cycle - phase;
  const double from = fromValue.value_or(modelValue);
  return from + (toValue - from) * (phase / duration);
}

}  // namespace platform
