/*
 * Holds the latest picture behind a mutex and paints it over the bounds.
 */
#include "observer/CIImageView.h"

void CIImageView::setCoreImage(std::shared_ptr<const SVFramePicture> picture) {
  std::lock_guard lock(mutex_);
  coreImage_ = std::move(picture);
}

std::shared_ptr<const platform::Image> CIImageView::coreImage() const {
  std::shared_ptr<const SVFramePicture> picture;
  {
    // Only the pointer is copied under the lock, so making the image does not hold up
    // setCoreImage.
    std::lock_guard lock(mutex_);
    picture = coreImage_;
  }
  return picture ? picture->image() : nullptr;
}

void CIImageView::draw(platform::Canvas& canvas) const {
  if (auto image = coreImage()) canvas.drawImage(*image, bounds());
}

bool CIImageView::drawsOpaquely() const {
  const auto image = coreImage();
  return image && !image->empty() && image->isGray();
}
