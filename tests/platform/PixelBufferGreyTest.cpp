#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "platform/FloatGaussianBlur.h"
#include "platform/ImageFilters.h"
#include "platform/PixelBufferImage.h"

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

TEST(FloatGaussianBlurTest, MatchesOpenCvWithBlackBeyondTheEdges) {
  // Widths on both sides of the vector blocks, a kernel wider than the picture, no kernel.
  const struct {
    cv::Size size;
    double sigma;
    int reach;
  } cases[] = {{{642, 362}, 4.96, 20}, {{17, 9}, 2.0, 8}, {{5, 40}, 3.0, 12}, {{70, 3}, 0.0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.size));
    cv::Mat in(c.size, CV_32F);
    cv::randu(in, 0.0f, 1.0f);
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
  }
}

}  // namespace
