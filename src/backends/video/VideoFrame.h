#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace video {

// One drawn picture of the session: 32-bit pixels in memory order B, G, R, X (a toolkit's
// native RGB32), shared with whoever drew it and never changed.
struct VideoFrame {
  int width = 0;
  int height = 0;
  std::size_t bytesPerLine = 0;
  std::shared_ptr<const std::uint8_t> pixels;

  bool empty() const { return !pixels || width <= 0 || height <= 0; }
};

}  // namespace video
