#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "backends/video/YuvPicture.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace {

// Noise in the window's pixel order (B, G, R, X), rows `padding` pixels longer than the picture.
video::VideoFrame noise(int width, int height, int padding = 0) {
  const std::size_t line = static_cast<std::size_t>(width + padding) * 4;
  auto pixels = std::make_shared<std::vector<std::uint8_t>>(line * height);
  std::mt19937 random(static_cast<unsigned>(width * 7919 + height));
  for (auto& byte : *pixels) byte = static_cast<std::uint8_t>(random());
  const std::uint8_t* data = pixels->data();
  return {width, height, line, std::shared_ptr<const std::uint8_t>(std::move(pixels), data)};
}

// The planes FFmpeg's own conversion gives at the frame's size: Y, then Cb and Cr.
std::vector<std::uint8_t> convertedByFfmpeg(const video::VideoFrame& frame) {
  const int w = frame.width;
  const int h = frame.height;
  std::vector<std::uint8_t> planes(static_cast<std::size_t>(w) * h * 3 / 2);
  SwsContext* scaler = sws_getContext(w, h, AV_PIX_FMT_BGR0, w, h, AV_PIX_FMT_YUV420P, SWS_POINT,
                                      nullptr, nullptr, nullptr);
  std::uint8_t* out[3] = {planes.data(), planes.data() + w * h, planes.data() + w * h * 5 / 4};
  const int outStrides[3] = {w, w / 2, w / 2};
  const std::uint8_t* in[1] = {frame.pixels.get()};
  const int inStrides[1] = {static_cast<int>(frame.bytesPerLine)};
  sws_scale(scaler, in, inStrides, 0, h, out, outStrides);
  sws_freeContext(scaler);
  return planes;
}

std::vector<std::uint8_t> planesOf(const video::YuvPicture& picture) {
  return {picture.luma(), picture.luma() + picture.lumaBytes() + 2 * picture.chromaBytes()};
}

struct SizeCase {
  int width;
  int height;
  int padding;
};

// Widths around every vector unit's step (16 to 64 pixels) and their tails, one row pair to a
// movie's size, rows packed or padded: FFmpeg's conversion, bit for bit.
TEST(YuvPictureTest, AFrameOfTheMoviesSizeIsConvertedAsFfmpegConvertsIt) {
  const SizeCase cases[] = {{2, 2, 0},   {6, 2, 0},     {14, 4, 0},     {16, 2, 3},
                            {30, 6, 0},  {34, 2, 1},    {62, 10, 0},    {66, 8, 5},
                            {130, 4, 0}, {382, 680, 0}, {640, 1136, 0}, {1026, 6, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " +" << c.padding);
    const auto frame = noise(c.width, c.height, c.padding);
    const auto picture = video::YuvPicture::of(frame, c.width, c.height);
    ASSERT_EQ(picture.width, c.width);
    ASSERT_EQ(picture.height, c.height);
    EXPECT_EQ(planesOf(picture), convertedByFfmpeg(frame));
  }
}

// Whether `target` of `count` lies at `source` of `sourceCount`, within half a source pixel.
bool nearestTo(int target, int count, int source, int sourceCount) {
  const double at = (target + 0.5) * sourceCount / count;
  return std::abs(source + 0.5 - at) <= 0.5 + 1e-9;
}

// A window of odd size (its movie one pixel smaller), or smaller or larger than the movie: each
// luma sample is that of a source pixel nearest to it.
TEST(YuvPictureTest, AFrameOfAnotherSizeTakesTheNearestPixels) {
  const SizeCase cases[] = {{383, 681, 0}, {100, 60, 2}, {65, 33, 0}, {700, 1200, 0}};
  const std::pair<int, int> movies[] = {{382, 680}, {160, 120}, {64, 32}, {640, 1136}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const auto [width, height] = movies[i];
    SCOPED_TRACE(testing::Message()
                 << c.width << "x" << c.height << " to " << width << "x" << height);
    const auto frame = noise(c.width, c.height, c.padding);
    const auto picture = video::YuvPicture::of(frame, width, height);
    ASSERT_EQ(picture.width, width);
    ASSERT_EQ(picture.height, height);
    // The luma of every source pixel, as FFmpeg gives it: the frame with each pixel doubled
    // both ways, which any size makes even.
    const auto doubled = noise(2 * c.width, 2 * c.height);
    auto* pixels = const_cast<std::uint8_t*>(doubled.pixels.get());
    for (int y = 0; y < doubled.height; ++y) {
      for (int x = 0; x < doubled.width; ++x) {
        std::memcpy(pixels + y * doubled.bytesPerLine + x * 4,
                    frame.pixels.get() + (y / 2) * frame.bytesPerLine + (x / 2) * 4, 4);
      }
    }
    const auto sourceLuma = convertedByFfmpeg(doubled);
    int misplaced = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        bool found = false;
        const int aboutY = y * c.height / height;
        const int aboutX = x * c.width / width;
        for (int sy = std::max(0, aboutY - 1); sy <= std::min(c.height - 1, aboutY + 2); ++sy) {
          if (!nearestTo(y, height, sy, c.height)) continue;
          for (int sx = std::max(0, aboutX - 1); sx <= std::min(c.width - 1, aboutX + 2) && !found;
               ++sx) {
            found = nearestTo(x, width, sx, c.width) &&
                    sourceLuma[static_cast<std::size_t>(2 * sy) * doubled.width + 2 * sx] ==
                        picture.luma()[static_cast<std::size_t>(y) * width + x];
          }
        }
        misplaced += !found;
      }
    }
    EXPECT_EQ(misplaced, 0);
  }
}

TEST(YuvPictureTest, AnEmptyFrameGivesNoPicture) {
  EXPECT_TRUE(video::YuvPicture::of({}, 64, 64).empty());
  EXPECT_FALSE(video::YuvPicture::of(noise(4, 4), 4, 4).empty());
}

}  // namespace
