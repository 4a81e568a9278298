#include "observer/CIImageView.h"

void CIImageView::setCoreImage(std::shared_ptr<const platform::Image> image) {
  std::lock_guard lock(mutex_);
  coreImage_ = std::move(image);
}

std::shared_ptr<const platform::Image> CIImageView::coreImage() const {
  std::lock_guard lock(mutex_);
  return coreImage_;
}

void CIImageView::draw(platform::Canvas& canvas) const {
  if (auto image = coreImage()) canvas.drawImage(*image, bounds());
}
