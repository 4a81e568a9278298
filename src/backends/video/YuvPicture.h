#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "backends/video/VideoFrame.h"

namespace video {

// A movie's picture as its encoder takes it: 4:2:0 planar YCbCr in BT.601 video range, each
// plane's rows packed one after another in one buffer, luma (width x height) then Cb and Cr (half
// as wide and high). Sides are even. Shared with the encoder and never changed once made.
struct YuvPicture {
  int width = 0;
  int height = 0;
  std::shared_ptr<const std::uint8_t[]> planes;

  // `frame` converted, and scaled to `width` x `height` (even) by taking the nearest pixel when
  // its size differs. Nothing for an empty frame.
  static YuvPicture of(const VideoFrame& frame, int width, int height);

  bool empty() const { return !planes; }
  std::size_t lumaBytes() const { return static_cast<std::size_t>(width) * height; }
  std::size_t chromaBytes() const { return lumaBytes() / 4; }
  const std::uint8_t* luma() const { return planes.get(); }
  const std::uint8_t* cb() const { return luma() + lumaBytes(); }
  const std::uint8_t* cr() const { return cb() + chromaBytes(); }
};

}  // namespace video
