/*
 * Draws a bar in three layers: the panel, its border and a fill whose width follows the progress.
 */
#include "platform/ui/ProgressView.h"

#include <algorithm>

#include "platform/ui/Theme.h"

namespace platform {

void ProgressView::setProgress(float progress) { progress_ = std::clamp(progress, 0.0f, 1.0f); }

void ProgressView::draw(Canvas& canvas) const {
  const Rect box = bounds();
  const float radius = box.height() / 2;
  canvas.fillRoundedRect(box, radius, theme::kPanel);
  canvas.strokeRoundedRect(box, radius, 1, theme::kAccentDim);
  // At 0 nothing is filled; at 0.25 a bar 200 wide gets a fill 50 wide.
  if (progress_ > 0) {
    canvas.fillRoundedRect(Rect(0, 0, box.width() * progress_, box.height()), radius,
                           theme::kAccent);
  }
}

}  // namespace platform
