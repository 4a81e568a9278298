/*
 * Lays out and fills the pixels of one camera frame inside a single block of bytes. create chooses
 * the planes of a format, the constructor places them one after another, and fromBgr converts a
 * picture into them through planeMat. A producer may instead leave a function with
 * drawOnFirstLock, and lockBaseAddress then runs it before the first reader goes on. Readers must
 * lock before asking for a plane's address.
 */
#include "platform/capture/CapturePixelBuffer.h"

#include <cassert>
#include <opencv2/imgproc.hpp>

#include "platform/imaging/BgrToNv12.h"

namespace platform {
namespace {

constexpr std::size_t kRowAlignment = 64;

// Rounds a row up to the next multiple of 64 bytes: 100 BGRA pixels take 400 bytes, (400 + 63) /
// 64 gives 7, so the row occupies 448.
std::size_t alignedRowBytes(int width, int elementBytes) {
  const std::size_t bytes =
      static_cast<std::size_t>(width) * static_cast<std::size_t>(elementBytes);
  return (bytes + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
}

}  // namespace

bool CapturePixelBuffer::isBiPlanarFormat(std::uint32_t pixelFormat) {
  return pixelFormat == kPixelFormat420YpCbCr8BiPlanarVideoRange ||
         pixelFormat == kPixelFormat420YpCbCr8BiPlanarFullRange;
}

bool CapturePixelBuffer::isSupportedFormat(std::uint32_t pixelFormat) {
  return pixelFormat == kPixelFormat32BGRA || isBiPlanarFormat(pixelFormat);
}

CapturePixelBuffer::CapturePixelBuffer(std::uint32_t format, int width, int height,
                                       std::vector<Plane> planes)
    : format_(format), width_(width), height_(height), planes_(std::move(planes)) {
  // The planes lie back to back, so the offsets passed in are overwritten here. For a 100x50
  // bi-planar picture both strides are 128: luma fills 6400 bytes, chroma starts at 6400 and adds
  // 25 * 128, 9600 in total.
  std::size_t size = 0;
  for (auto& plane : planes_) {
    plane.offset = size;
    size += plane.bytesPerRow * static_cast<std::size_t>(plane.height);
  }
  storage_.assign(size, 0);
}

void CapturePixelBuffer::lockBaseAddress() {
  // The count rises before drawing, so the draw function may itself call baseAddressOfPlane.
  locks_.fetch_add(1);
  // Held throughout the drawing, which makes other readers wait for finished pixels. The draw
  // function must not lock this buffer again, as the mutex is not recursive.
  std::lock_guard lock(drawing_);
  if (!pendingDraw_) return;
  const auto draw = std::move(pendingDraw_);
  pendingDraw_ = nullptr;
  draw(*this);
}

void CapturePixelBuffer::drawOnFirstLock(std::function<void(CapturePixelBuffer&)> draw,
                                         std::uint64_t contentKey) {
  std::lock_guard lock(drawing_);
  pendingDraw_ = std::move(draw);
  contentKey_ = contentKey;
}

std::uint8_t* CapturePixelBuffer::baseAddressOfPlane(std::size_t plane) {
  assert(locks_.load() > 0 && "pixels read without locking the base address");
  return storage_.data() + planes_.at(plane).offset;
}

// The image points into storage_ without copying or owning it, so it must not outlive the buffer.
cv::Mat CapturePixelBuffer::planeMat(std::size_t plane) {
  const Plane& p = planes_.at(plane);
  return cv::Mat(p.height, p.width, CV_8UC(p.elementBytes), storage_.data() + p.offset,
                 p.bytesPerRow);
}

std::shared_ptr<CapturePixelBuffer> CapturePixelBuffer::create(std::uint32_t pixelFormat,
                                                               cv::Size size) {
  CV_Assert(isSupportedFormat(pixelFormat));
  const int w = size.width;
  const int h = size.height;
  if (pixelFormat == kPixelFormat32BGRA) {
    return std::shared_ptr<CapturePixelBuffer>(
        new CapturePixelBuffer(pixelFormat, w, h, {Plane{0, w, h, 4, alignedRowBytes(w, 4)}}));
  }
  // Each chroma element covers a 2x2 block of pixels, so an odd side would leave pixels without
  // one.
  CV_Assert(w % 2 == 0 && h % 2 == 0);
  return std::shared_ptr<CapturePixelBuffer>(
      new CapturePixelBuffer(pixelFormat, w, h,
                             {Plane{0, w, h, 1, alignedRowBytes(w, 1)},
                              Plane{0, w / 2, h / 2, 2, alignedRowBytes(w / 2, 2)}}));
}

std::shared_ptr<CapturePixelBuffer> CapturePixelBuffer::fromBgr(const cv::Mat& bgr,
                                                                std::uint32_t pixelFormat) {
  CV_Assert(bgr.type() == CV_8UC3);
  auto buffer = create(pixelFormat, bgr.size());
  if (pixelFormat == kPixelFormat32BGRA) {
    cv::Mat packed = buffer->planeMat(0);
    // The destination already has the right size and type, so OpenCV writes into the buffer's
    // storage instead of allocating a new image.
    cv::cvtColor(bgr, packed, cv::COLOR_BGR2BGRA);
    return buffer;
  }

  const int w = bgr.cols;
  const int h = bgr.rows;
  cv::Mat ycc;
  cv::cvtColor(bgr, ycc, cv::COLOR_BGR2YCrCb);  // full range: Y, Cr, Cb in 0..255
  // Luma is split straight into the buffer; Cr and Cb go to temporary full-size images until they
  // are reduced.
  cv::Mat planes[] = {buffer->planeMat(0), cv::Mat(), cv::Mat()};
  cv::split(ycc, planes);
  const cv::Mat &cr = planes[1], &cb = planes[2];
  cv::Mat chroma = buffer->planeMat(1);
  const bool videoRange = pixelFormat == kPixelFormat420YpCbCr8BiPlanarVideoRange;
  // Two picture rows make one chroma row: rows 4 and 5 fill chroma row 2. The even height checked
  // in create guarantees that row y + 1 exists.
  for (int y = 0; y < h; y += 2) {
    yccRowPairToNv12(planes[0].ptr(y), planes[0].ptr(y + 1), cr.ptr(y), cr.ptr(y + 1), cb.ptr(y),
                     cb.ptr(y + 1), w, videoRange, chroma.ptr(y / 2));
  }
  return buffer;
}

}  // namespace platform
