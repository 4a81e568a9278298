// Shape bitmaps: whatever bytes stand in a shape file, the ghost either has no shape or a gray
// one it can draw into a camera frame.
#include <cstdint>
#include <vector>

#include "FuzzCheck.h"
#include "ghost/SVGhost.h"
#include "platform/system/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Log::setConsoleEcho(false, false);
  SVGhost ghost;
  ghost.createForm(std::vector<std::uint8_t>(data, data + size));

  const cv::Mat_<double>& shape = ghost.shape();
  FUZZ_CHECK(ghost.isSet());
  if (shape.empty()) {
    FUZZ_CHECK(ghost.meanLevel() == 0.0);
    return 0;
  }
  double low = 0, high = 0;
  cv::minMaxIdx(shape, &low, &high);
  FUZZ_CHECK(low >= 0 && high <= 255);
  // The mean of a flat shape may miss its one level by a rounding of the sum.
  FUZZ_CHECK(ghost.meanLevel() >= low - 1e-9 && ghost.meanLevel() <= high + 1e-9);
  FUZZ_CHECK(ghost.rowOffsets().rows == shape.rows && ghost.stripOffsets().rows == shape.cols);

  // The shape sits at the centre of the frame: whatever it is, the picture stays inside it.
  const cv::Size frame(640, 480);
  if (const auto picture = ghost.transform(frame.width, frame.height)) {
    const cv::Rect drawn = picture->extent();
    FUZZ_CHECK((drawn & cv::Rect({0, 0}, frame)) == drawn);
  }
  return 0;
}
