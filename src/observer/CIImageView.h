#pragma once

#include <memory>
#include <mutex>

#include "observer/SVFramePicture.h"
#include "platform/imaging/Image.h"
#include "platform/ui/View.h"

// The live picture: shows the latest composited camera frame stretched to its bounds. The
// phone draws it through a GL surface; here the window's renderer draws the view tree, so the
// view keeps the picture and asks for a redraw.
class CIImageView : public platform::View {
 public:
  using View::View;

  void setCoreImage(std::shared_ptr<const SVFramePicture> picture);
  // The picture shown, made now if nobody looked at it before; nothing before the first frame.
  std::shared_ptr<const platform::Image> coreImage() const;
  void drawView() { setNeedsDisplay(); }

  void draw(platform::Canvas& canvas) const override;
  // A grey picture, stretched to the bounds, leaves nothing under it to be seen.
  bool drawsOpaquely() const override;

 private:
  mutable std::mutex mutex_;  // guards coreImage_: set from the frame path through the main thread
  std::shared_ptr<const SVFramePicture> coreImage_;
};
