/*
 * Maps a touch to a value and a value to the thumb's place. Touches go through valueAt() and
 * slideTo(), which stores the value and then runs the actions, while setValue() and setRange()
 * change it silently. valueAt() and draw() share the same inset track, so the thumb follows the
 * finger.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

#include "platform/ui/Theme.h"

namespace platform {
namespace {
constexpr float kThumbRadius = 11;
}

void Slider::setValue(float value) { value_ = std::clamp(value, minimum_, maximum_); }

void Slider::setRange(float minimum, float maximum) {
  minimum_ = minimum;
  // std::clamp needs its bounds in order, so a maximum below the minimum is raised to it.
  maximum_ = std::max(minimum, maximum);
  setValue(value_);
}

void Slider::slideTo(float value) {
  setValue(value);
  sendActions(valueChanged_);
}

float Slider::valueAt(Point p) const {
  // The track is inset by the thumb's radius at each end: a width of 222 leaves 200, and x = 61
  // gives the fraction 0.25.
  const float track = bounds().width() - 2 * kThumbRadius;
  const float fraction = track > 0 ? std::clamp((p.x - kThumbRadius) / track, 0.0f, 1.0f) : 0;
  return minimum_ + fraction * (maximum_ - minimum_);
}

void Slider::touchBegan(Point p) {
  setHighlighted(true);
  slideTo(valueAt(p));
}

void Slider::touchMoved(Point p) { slideTo(valueAt(p)); }

void Slider::draw(Canvas& canvas) const {
  const Rect box = bounds();
  const float midY = box.height() / 2;
  const float span = maximum_ - minimum_;
  const float fraction = span > 0 ? (value_ - minimum_) / span : 0;
  const float x = kThumbRadius + fraction * (box.width() - 2 * kThumbRadius);
  canvas.fillRoundedRect(Rect(kThumbRadius, midY - 2, box.width() - 2 * kThumbRadius, 4), 2,
                         theme::kAccentDim);
  canvas.fillRoundedRect(Rect(kThumbRadius, midY - 2, x - kThumbRadius, 4), 2, theme::kAccent);
  const Rect thumb(x - kThumbRadius, midY - kThumbRadius, 2 * kThumbRadius, 2 * kThumbRadius);
  canvas.fillEllipse(thumb, isHighlighted() ? theme::kAccent : theme::kText);
  canvas.strokeEllipse(thumb, 1.5f, theme::kAccentDim);
}

}  // namespace platform
