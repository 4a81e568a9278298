#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "platform/capture/PixelBufferImage.h"
#include "platform/imaging/FloatGaussianBlur.h"
#include "platform/imaging/ImageFilters.h"
#include "platform/imaging/Nv12Grey.h"

namespace {

using platform::CapturePixelBuffer;

// An NV12 buffer whose luma runs through every level against every chroma pair: each chroma
// block (a column pair of a row pair) gets its own (Cb, Cr), and the luma varies within and
// across blocks.
std::shared_ptr<CapturePixelBuffer> everyLevelBuffer() {
  const int width = 512, height = 512;
  auto buffer = CapturePixelBuffer::fromBgr(cv::Mat(height, width, CV_8UC3, cv::Scalar::all(0)),
                                            platform::kPixelFormat420YpCbCr8BiPlanarVideoRange);
  buffer->lockBaseAddress();
  for (int y = 0; y < height; ++y) {
    std::uint8_t* luma = buffer->baseAddressOfPlane(0) + y * buffer->bytesPerRowOfPlane(0);
    for (int x = 0; x < width; ++x) luma[x] = static_cast<std::uint8_t>(x * 7 + y * 3);
  }
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* chroma = buffer->baseAddressOfPlane(1) + y * buffer->bytesPerRowOfPlane(1);
    for (int x = 0; x < width / 2; ++x) {
      chroma[2 * x] = static_cast<std::uint8_t>(x);
      chroma[2 * x + 1] = static_cast<std::uint8_t>(y * 5 + x);
    }
  }
  buffer->unlockBaseAddress();
  return buffer;
}

TEST(PixelBufferGreyTest, GreyStraightFromTheCameraPlanesIsTheGreyOfTheColourPicture) {
  for (const auto& buffer :
       {everyLevelBuffer(),
        CapturePixelBuffer::fromBgr(cv::Mat(6, 10, CV_8UC3, cv::Scalar(10, 200, 90)),
                                    platform::kPixelFormat32BGRA)}) {
    cv::Mat rgba, expected, grey, scratch;
    ASSERT_TRUE(platform::pixelBufferToRGBA(*buffer, rgba));
    platform::ImageFilters::grayControlsInto(rgba, 0.0, 1.0, expected);
    ASSERT_TRUE(platform::pixelBufferToGrey(*buffer, grey, scratch));
    EXPECT_EQ(cv::norm(grey, expected, cv::NORM_INF), 0.0);
  }
}

TEST(PixelBufferGreyTest, RegionsAreTheSamePixelsAsTheWholePicture) {
  const auto buffer = everyLevelBuffer();
  cv::Mat whole, scratch;
  ASSERT_TRUE(platform::pixelBufferToRGBA(*buffer, whole));
  // Odd corners and sizes cut through the blocks of shared chroma.
  for (const cv::Rect region :
       {cv::Rect(0, 0, 512, 512), cv::Rect(1, 1, 3, 3), cv::Rect(7, 10, 150, 101),
        cv::Rect(511, 511, 1, 1), cv::Rect(300, 0, 212, 5)}) {
    SCOPED_TRACE(testing::PrintToString(region));
    const cv::Mat part = platform::pixelBufferRegionToRGBA(*buffer, region, scratch);
    ASSERT_EQ(part.size(), region.size());
    EXPECT_EQ(cv::norm(part, whole(region), cv::NORM_INF), 0.0);
  }
}

// A frame of odd width ends on a pixel with a chroma pair of its own, one of odd height on a
// row with none below: their grey is that of the same pixels in a whole frame.
TEST(PixelBufferGreyTest, OddWidthsAndALastRowAloneGiveTheGreyOfTheWholeFrame) {
  const auto buffer = everyLevelBuffer();
  cv::Mat whole, scratch;
  ASSERT_TRUE(platform::pixelBufferToGrey(*buffer, whole, scratch));
  buffer->lockBaseAddress();
  const cv::Mat luma = buffer->planeMat(0), chroma = buffer->planeMat(1);
  for (const int width : {1, 3, 17, 511, 512}) {
    for (const int y : {0, 6, 510}) {
      SCOPED_TRACE(testing::Message() << width << " wide, rows " << y << " and below");
      std::vector<std::uint8_t> top(width), bottom(width), alone(width);
      platform::nv12RowPairToGrey(luma.ptr(y), luma.ptr(y + 1), chroma.ptr(y / 2), width,
                                  top.data(), bottom.data());
      platform::nv12RowPairToGrey(luma.ptr(y), nullptr, chroma.ptr(y / 2), width, alone.data(),
                                  nullptr);
      EXPECT_EQ(top, std::vector<std::uint8_t>(whole.ptr(y), whole.ptr(y) + width));
      EXPECT_EQ(bottom, std::vector<std::uint8_t>(whole.ptr(y + 1), whole.ptr(y + 1) + width));
      EXPECT_EQ(alone, top);
    }
  }
  buffer->unlockBaseAddress();
}

TEST(FloatGaussianBlurTest, MatchesOpenCvWithBlackBeyondTheEdges) {
  // Widths on both sides of the vector blocks, a kernel wider than the picture, no kernel; and
  // black pictures lit in a few spots, by the edges and on both sides of tile boundaries, where
  // the blur leaves out the tiles with no light within reach.
  constexpr int kTile = platform::FloatGaussianBlur::kTileWidth;
  const struct {
    cv::Size size;
    double sigma;
    int reach;
    std::vector<cv::Point> spots;  // none: lit throughout
  } cases[] = {{{642, 362}, 4.96, 20, {}},
               {{17, 9}, 2.0, 8, {}},
               {{5, 40}, 3.0, 12, {}},
               {{70, 3}, 0.0, 0, {}},
               {{642, 362}, 4.96, 20, {{0, 0}, {kTile - 8, 100}, {3 * kTile + 8, 200}, {641, 361}}},
               {{642, 362}, 4.96, 20, {{2 * kTile + 30, 180}}},
               {{300, 40}, 9.0, 90, {{kTile, 20}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.size) + " with " + std::to_string(c.spots.size()) +
                 " spots");
    cv::Mat in(c.size, CV_32F);
    cv::randu(in, 0.0f, 1.0f);
    if (!c.spots.empty()) {
      cv::Mat lit(c.size, CV_8U, cv::Scalar(0));
      for (const cv::Point& spot : c.spots) cv::circle(lit, spot, 3, cv::Scalar(255), cv::FILLED);
      in.setTo(0, lit == 0);
    }
    cv::Mat expected, out;
    if (c.reach > 0) {
      cv::GaussianBlur(in, expected, cv::Size(2 * c.reach + 1, 2 * c.reach + 1), c.sigma, c.sigma,
                       cv::BORDER_CONSTANT);
    } else {
      expected = in;
    }
    platform::FloatGaussianBlur blur(c.sigma, c.reach);
    blur.apply(in, out);
    blur.apply(in, out);  // buffers kept from the first call give the same result
    EXPECT_LE(cv::norm(out, expected, cv::NORM_INF), 1e-5);

    // Tiles said to be black are, and in a picture lit in spots most of them are said to be.
    int black = 0, tiles = 0;
    for (int y = 0; y < out.rows; ++y) {
      for (int t = 0; t < platform::FloatGaussianBlur::tilesAcross(out.cols); ++t, ++tiles) {
        if (!blur.isBlackTile(y, t)) continue;
        ++black;
        const cv::Rect tile(t * kTile, y, std::min(kTile, out.cols - t * kTile), 1);
        ASSERT_EQ(cv::countNonZero(out(tile)), 0) << "row " << y << ", tile " << t;
      }
    }
    if (c.spots.size() == 1 && c.reach < kTile) {
      EXPECT_GT(black, tiles / 2);
    }
  }
}

}  // namespace
