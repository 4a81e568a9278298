/*
 * Checks the memory layout and pixel values of capture buffers made from BGR pictures, and the
 * drawing that is put off until a buffer is first locked. Expected values come from hand-worked
 * levels or from the same conversion done step by step in OpenCV. Pixels are read between
 * lockBaseAddress and unlockBaseAddress, mostly through Locked, and rows are stepped by the
 * buffer's own stride because they may be padded.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <opencv2/imgproc.hpp>
#include <thread>
#include <vector>

#include "platform/capture/CapturePixelBuffer.h"

namespace {

using namespace platform;

// Locks a buffer for the life of a scope.
struct Locked {
  // Keeps a reference, so the buffer has to outlive the scope; the tests declare the buffer first.
  // Do not copy a Locked, as each copy would unlock once more.
  explicit Locked(CapturePixelBuffer& b) : buffer(b) { buffer.lockBaseAddress(); }
  ~Locked() { buffer.unlockBaseAddress(); }
  CapturePixelBuffer& buffer;
};

TEST(CapturePixelBufferTest, BgraKeepsTheChannelOrderInRowsPaddedTo64Bytes) {
  cv::Mat bgr(480, 360, CV_8UC3, cv::Scalar(10, 20, 230));
  auto buffer = CapturePixelBuffer::fromBgr(bgr, kPixelFormat32BGRA);
  Locked locked(*buffer);

  EXPECT_EQ(buffer->planeCount(), 0u);
  EXPECT_EQ(buffer->width(), 360);
  EXPECT_EQ(buffer->height(), 480);
  // 360 pixels of 4 bytes are 1440 bytes, and the next multiple of 64 is 23 × 64 = 1472.
  EXPECT_EQ(buffer->bytesPerRow(), 1472u);
  // The last pixel of the last row. Stepping by 1440 instead of the stride would end 479 × 32 =
  // 15328 bytes too early.
  const std::uint8_t* last = buffer->baseAddress() + 479 * buffer->bytesPerRow() + 359 * 4;
  EXPECT_EQ(last[0], 10);
  EXPECT_EQ(last[1], 20);
  EXPECT_EQ(last[2], 230);
  // The source has no alpha channel, so the buffer fills it in as opaque.
  EXPECT_EQ(last[3], 255);
}

// A grey level put in and the luma byte expected out for one pixel format.
struct LumaCase {
  std::uint32_t format;
  int grey;
  int luma;
};

class BiPlanarTest : public ::testing::TestWithParam<LumaCase> {};

TEST_P(BiPlanarTest, LumaRangeFollowsTheFormatAndGreyHasNeutralChroma) {
  const LumaCase c = GetParam();
  cv::Mat bgr(360, 480, CV_8UC3, cv::Scalar::all(c.grey));
  auto buffer = CapturePixelBuffer::fromBgr(bgr, c.format);
  Locked locked(*buffer);

  ASSERT_EQ(buffer->planeCount(), 2u);
  EXPECT_EQ(buffer->widthOfPlane(0), 480);
  EXPECT_EQ(buffer->heightOfPlane(0), 360);
  EXPECT_EQ(buffer->widthOfPlane(1), 240);
  EXPECT_EQ(buffer->heightOfPlane(1), 180);
  // 480 bytes of luma are padded to 8 × 64 = 512.
  EXPECT_EQ(buffer->bytesPerRowOfPlane(0), 512u);
  EXPECT_EQ(buffer->baseAddressOfPlane(0)[359 * 512 + 479], c.luma);
  // Chroma has half the size both ways, so row 179 is its last; each pixel there is a Cb byte
  // followed by a Cr byte.
  const std::uint8_t* cbcr = buffer->baseAddressOfPlane(1) + 179 * buffer->bytesPerRowOfPlane(1);
  EXPECT_EQ(cbcr[0], 128);
  EXPECT_EQ(cbcr[1], 128);
}

// Video range maps 0 to 255 onto 16 to 235 (16 + 255 × 219 / 255 = 235); full range leaves the
// level unchanged.
INSTANTIATE_TEST_SUITE_P(
    Formats, BiPlanarTest,
    ::testing::Values(LumaCase{kPixelFormat420YpCbCr8BiPlanarVideoRange, 0, 16},
                      LumaCase{kPixelFormat420YpCbCr8BiPlanarVideoRange, 255, 235},
                      LumaCase{kPixelFormat420YpCbCr8BiPlanarFullRange, 0, 0},
                      LumaCase{kPixelFormat420YpCbCr8BiPlanarFullRange, 255, 255}));

TEST(CapturePixelBufferTest, RedHasChromaRedAboveBlue) {
  // Two by two pixels share a single chroma pair, so the first two bytes of the plane are the
  // whole result.
  cv::Mat bgr(2, 2, CV_8UC3, cv::Scalar(0, 0, 255));
  auto buffer = CapturePixelBuffer::fromBgr(bgr, kPixelFormat420YpCbCr8BiPlanarVideoRange);
  Locked locked(*buffer);
  const std::uint8_t* cbcr = buffer->baseAddressOfPlane(1);
  EXPECT_LT(cbcr[0], 128);  // Cb
  EXPECT_EQ(cbcr[1], 240);  // Cr
}

// The planes as OpenCV's own steps make them: YCrCb, a matrix scaling to video range, an area
// resize of the chroma to half size.
TEST(CapturePixelBufferTest, PlanesAreOpenCvsConversionBitForBit) {
  // 66 is no multiple of 64, so the luma rows carry padding that the comparison must step over.
  cv::Mat bgr(48, 66, CV_8UC3);
  cv::randu(bgr, 0, 256);
  for (const bool videoRange : {true, false}) {
    SCOPED_TRACE(videoRange ? "video range" : "full range");
    cv::Mat ycc, half, chroma(bgr.rows / 2, bgr.cols / 2, CV_8UC2);
    cv::cvtColor(bgr, ycc, cv::COLOR_BGR2YCrCb);
    if (videoRange) {
      // The offset keeps neutral chroma in place: 128c + 128(1 - c) = 128. The top value 255
      // becomes about 239.6, rounded to 240.
      const float c = 224.0f / 255.0f, offset = 128.0f * (1.0f - c);
      cv::transform(ycc, ycc,
                    cv::Matx34f(219.0f / 255.0f, 0, 0, 16.0f, 0, c, 0, offset, 0, 0, c, offset));
    }
    // Scaling comes before averaging. Both steps round to 8 bits, so the other order could differ
    // by a level and break the exact match.
    cv::resize(ycc, half, chroma.size(), 0, 0, cv::INTER_AREA);
    // Pairs of source and target channel: OpenCV orders Y, Cr, Cb, so channel 2 (Cb) goes to 0 and
    // channel 1 (Cr) stays at 1.
    const int cbThenCr[] = {2, 0, 1, 1};
    cv::mixChannels(&half, 1, &chroma, 1, cbThenCr, 2);
    cv::Mat luma;
    cv::extractChannel(ycc, luma, 0);

    auto buffer = platform::CapturePixelBuffer::fromBgr(
        bgr, videoRange ? platform::kPixelFormat420YpCbCr8BiPlanarVideoRange
                        : platform::kPixelFormat420YpCbCr8BiPlanarFullRange);
    buffer->lockBaseAddress();
    // These headers wrap the buffer's memory without copying it, so they are compared before the
    // unlock.
    const cv::Mat lumaPlane(bgr.size(), CV_8UC1, buffer->baseAddressOfPlane(0),
                            buffer->bytesPerRowOfPlane(0));
    const cv::Mat chromaPlane(chroma.size(), CV_8UC2, buffer->baseAddressOfPlane(1),
                              buffer->bytesPerRowOfPlane(1));
    EXPECT_EQ(cv::norm(lumaPlane, luma, cv::NORM_INF), 0.0);
    EXPECT_EQ(cv::norm(chromaPlane, chroma, cv::NORM_INF), 0.0);
    buffer->unlockBaseAddress();
  }
}

TEST(CapturePixelBufferTest, PixelsLeftToDrawAreDrawnOnceByTheFirstLockForEveryReader) {
  auto buffer = CapturePixelBuffer::create(kPixelFormat420YpCbCr8BiPlanarVideoRange, {64, 32});
  int replacedDraws = 0;
  std::atomic<int> draws{0};
  EXPECT_EQ(buffer->contentKey(), 0u) << "a picture nobody named";
  // Never runs, because the next call replaces it before any lock; the counter has to stay at 0.
  buffer->drawOnFirstLock([&](CapturePixelBuffer&) { ++replacedDraws; }, 5);
  buffer->drawOnFirstLock(
      [&](CapturePixelBuffer& frame) {
        ++draws;
        frame.planeMat(0).setTo(77);
        frame.planeMat(1).setTo(128);
      },
      9);
  EXPECT_EQ(buffer->contentKey(), 9u) << "the name of the draw that replaced the first";
  // Readers on several threads at once: whichever locks first draws, the others wait for it.
  std::atomic<int> drawnSeen{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i) {
    readers.emplace_back([&] {
      Locked locked(*buffer);
      // Looks at the very last luma pixel, so a reader let in halfway through a draw from top to
      // bottom would be caught.
      if (buffer->planeMat(0).at<std::uint8_t>(31, 63) == 77) ++drawnSeen;
    });
  }
  // The counters are final only once all readers have been joined.
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(drawnSeen, 4);
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(replacedDraws, 0);
}

TEST(CapturePixelBufferTest, OnlyCameraFormatsAreSupported) {
  EXPECT_TRUE(CapturePixelBuffer::isSupportedFormat(kPixelFormat32BGRA));
  EXPECT_TRUE(CapturePixelBuffer::isSupportedFormat(kPixelFormat420YpCbCr8BiPlanarFullRange));
  EXPECT_FALSE(CapturePixelBuffer::isSupportedFormat(0x32767579));  // '2vuy'
}

}  // namespace
