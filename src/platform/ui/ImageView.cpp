/*
 * Draws the highlighted image only when one is set, otherwise the normal one.
 */
#include "platform/ui/ImageView.h"

namespace platform {

void ImageView::draw(Canvas& canvas) const {
  const auto& shown = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
  if (shown) canvas.drawImage(*shown, bounds());
}

}  // namespace platform
