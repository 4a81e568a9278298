#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <opencv2/core.hpp>
#include <vector>

namespace platform {

// Four-character pixel format codes, first character in the most significant byte.
inline constexpr std::uint32_t kPixelFormat32BGRA = 0x42475241;                        // 'BGRA'
inline constexpr std::uint32_t kPixelFormat420YpCbCr8BiPlanarVideoRange = 0x34323076;  // '420v'
inline constexpr std::uint32_t kPixelFormat420YpCbCr8BiPlanarFullRange = 0x34323066;   // '420f'

// The picture of one camera frame in a pixel format: one packed plane (BGRA) or a luma plane
// and an interleaved CbCr plane at half resolution (the 4:2:0 bi-planar formats, luma 16..235
// in video range, 0..255 in full range). Rows are padded to 64 bytes as camera drivers do, so
// readers must use the row stride. The pixels may be read only while the base address is
// locked.
class CapturePixelBuffer {
 public:
  static bool isSupportedFormat(std::uint32_t pixelFormat);
  static bool isBiPlanarFormat(std::uint32_t pixelFormat);
  // The picture of an 8-bit BGR image in a supported format. The width and height of a 4:2:0
  // format must be even.
  static std::shared_ptr<CapturePixelBuffer> fromBgr(const cv::Mat& bgr, std::uint32_t pixelFormat);
  // A buffer of a supported format whose pixels its creator fills through planeMat (the same
  // size rules as fromBgr).
  static std::shared_ptr<CapturePixelBuffer> create(std::uint32_t pixelFormat, cv::Size size);

  std::uint32_t pixelFormatType() const { return format_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool isPlanar() const { return planes_.size() > 1; }
  // 0 for a packed buffer, as the phone counts.
  std::size_t planeCount() const { return isPlanar() ? planes_.size() : 0; }

  // The first lock draws the pixels if they are still to be drawn (drawOnFirstLock).
  void lockBaseAddress();
  void unlockBaseAddress() { locks_.fetch_sub(1); }

  // Pixels drawn only if someone reads them: `draw` fills the planes (through planeMat) on the
  // first lockBaseAddress, on whichever thread takes it; other readers wait for it. It replaces
  // a draw still pending from the buffer's last use. `contentKey` names the picture it draws
  // (see contentKey()).
  void drawOnFirstLock(std::function<void(CapturePixelBuffer&)> draw, std::uint64_t contentKey = 0);
  // Buffers with the same non-zero key hold the same picture, so that a reader may hand out
  // again what it made of an earlier one without reading the pixels. 0, the key of every
  // buffer but those a producer names: the picture may be new.
  std::uint64_t contentKey() const { return contentKey_; }

  // The packed picture, or the first plane of a planar one.
  std::uint8_t* baseAddress() { return baseAddressOfPlane(0); }
  std::size_t bytesPerRow() const { return planes_[0].bytesPerRow; }

  std::uint8_t* baseAddressOfPlane(std::size_t plane);
  int widthOfPlane(std::size_t plane) const { return planes_.at(plane).width; }
  int heightOfPlane(std::size_t plane) const { return planes_.at(plane).height; }
  std::size_t bytesPerRowOfPlane(std::size_t plane) const { return planes_.at(plane).bytesPerRow; }
  // A plane as an image (BGRA, luma, or CbCr pairs as two channels), row stride included: for
  // the creator filling a new buffer, or a reader holding the lock.
  cv::Mat planeMat(std::size_t plane);

 private:
  struct Plane {
    std::size_t offset;
    int width;  // in elements: pixels, or CbCr pairs
    int height;
    int elementBytes;
    std::size_t bytesPerRow;
  };

  CapturePixelBuffer(std::uint32_t format, int width, int height, std::vector<Plane> planes);

  std::uint32_t format_;
  int width_;
  int height_;
  std::vector<Plane> planes_;
  std::vector<std::uint8_t> storage_;
  std::atomic<int> locks_{0};
  std::mutex drawing_;
  std::function<void(CapturePixelBuffer&)> pendingDraw_;  // guarded by drawing_
  // Set by the producer before it hands the buffer out.
  std::uint64_t contentKey_ = 0;
};

}  // namespace platform
