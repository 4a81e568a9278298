#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "observer/SVFrameChain.h"
#include "platform/capture/CapturePixelBuffer.h"
#include "platform/imaging/Image.h"

// A camera frame's picture as what makes it (the camera's pixels and the ghosts placed on
// them), put through the picture steps the first time someone looks at it, as the phone's
// image recipes are drawn only when shown. A window looks at every frame; a headless run only
// at those it takes snapshots of, and the grey and the bloom are most of a frame's work. Their
// time goes into the frame statistics as the algorithm's (KR_Frame).
class SVFramePicture {
 public:
  // The picture steps, shared by every picture of one frame path: one picture at a time.
  struct Steps {
    std::mutex mutex;
    SVFrameChain chain;
  };

  SVFramePicture(std::shared_ptr<Steps> steps, std::shared_ptr<platform::CapturePixelBuffer> pixels,
                 std::vector<platform::Image> ghosts)
      : steps_(std::move(steps)), pixels_(std::move(pixels)), ghosts_(std::move(ghosts)) {}

  // The picture, made on the first call from any thread; the same picture on every call.
  std::shared_ptr<const platform::Image> image() const;

 private:
  std::shared_ptr<Steps> steps_;
  // What makes the picture, let go once it is made: the camera reuses its buffers.
  mutable std::shared_ptr<platform::CapturePixelBuffer> pixels_;
  mutable std::vector<platform::Image> ghosts_;
  mutable std::once_flag made_;
  mutable std::shared_ptr<const platform::Image> image_;
};
