#include "backends/video/YuvPicture.h"

#include <vector>

#include "platform/imaging/BgrxToYuv420.h"

namespace video {
namespace {

// The source pixel nearest to the centre of target pixel `at` of `count`, of `sourceCount`.
int nearest(int at, int count, int sourceCount) {
  return static_cast<int>((2 * static_cast<std::int64_t>(at) + 1) * sourceCount /
                          (2 * static_cast<std::int64_t>(count)));
}

// The frame's rows, as wide as the picture: its own rows at that width, else each gathered from
// the nearest columns.
class SourceRows {
 public:
  SourceRows(const VideoFrame& frame, int width) : frame_(frame), width_(width) {
    if (frame.width == width) return;
    columns_.resize(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
      columns_[static_cast<std::size_t>(x)] = nearest(x, width, frame.width);
    gathered_[0].resize(static_cast<std::size_t>(width));
    gathered_[1].resize(static_cast<std::size_t>(width));
  }

  // Row `y` of the frame, as the pair's first (`which` 0) or second row.
  const std::uint32_t* row(int y, int which) {
    const auto* own = reinterpret_cast<const std::uint32_t*>(
        frame_.pixels.get() + static_cast<std::size_t>(y) * frame_.bytesPerLine);
    if (columns_.empty()) return own;
    auto& out = gathered_[which];
    for (int x = 0; x < width_; ++x)
      out[static_cast<std::size_t>(x)] = own[columns_[static_cast<std::size_t>(x)]];
    return out.data();
  }

 private:
  const VideoFrame& frame_;
  const int width_;
  std::vector<int> columns_;
  std::vector<std::uint32_t> gathered_[2];
};

}  // namespace

YuvPicture YuvPicture::of(const VideoFrame& frame, int width, int height) {
  if (frame.empty()) return {};
  YuvPicture picture{width, height, nullptr};
  auto planes = std::make_shared_for_overwrite<std::uint8_t[]>(picture.lumaBytes() +
                                                               2 * picture.chromaBytes());
  std::uint8_t* luma = planes.get();
  std::uint8_t* cb = luma + picture.lumaBytes();
  std::uint8_t* cr = cb + picture.chromaBytes();
  SourceRows rows(frame, width);
  for (int y = 0; y < height; y += 2) {
    const auto at = static_cast<std::size_t>(y);
    const auto half = static_cast<std::size_t>(width / 2);
    platform::bgrxRowPairToYuv420(rows.row(nearest(y, height, frame.height), 0),
                                  rows.row(nearest(y + 1, height, frame.height), 1), width,
                                  luma + at * width, luma + (at + 1) * width, cb + at / 2 * half,
                                  cr + at / 2 * half);
  }
  picture.planes = std::move(planes);
  return picture;
}

}  // namespace video
