/*
 * Holds two shared images and a flag. The setters only store, and draw() picks between the images
 * each time it runs.
 */
#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace platform {

// A forward declaration is enough here, as a shared_ptr may point to an incomplete type.
class Image;

// Shows an image stretched to its bounds; the highlighted image replaces it while highlighted.
class ImageView : public View {
 public:
  using View::View;

  const std::shared_ptr<const Image>& image() const { return image_; }
  // Null clears the image.
  void setImage(std::shared_ptr<const Image> image) { image_ = std::move(image); }
  const std::shared_ptr<const Image>& highlightedImage() const { return highlightedImage_; }
  void setHighlightedImage(std::shared_ptr<const Image> image) {
    highlightedImage_ = std::move(image);
  }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) { highlighted_ = highlighted; }

  void draw(Canvas& canvas) const override;

 private:
  std::shared_ptr<const Image> image_;
  std::shared_ptr<const Image> highlightedImage_;
  bool highlighted_ = false;
};

}  // namespace platform
