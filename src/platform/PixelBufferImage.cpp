/*
 * Converts a camera pixel buffer to RGBA by laying matrix headers over its memory and letting
 * OpenCV write the result into separate storage.
 */
#include "platform/PixelBufferImage.h"

#include <opencv2/imgproc.hpp>

namespace platform {

bool pixelBufferToRGBA(CapturePixelBuffer& buffer, cv::Mat& rgba) {
  const std::uint32_t format = buffer.pixelFormatType();
  const bool biPlanar = format == kPixelFormat420YpCbCr8BiPlanarVideoRange ||
                        format == kPixelFormat420YpCbCr8BiPlanarFullRange;
  // Decided before the lock is taken, so this early return has nothing to unlock.
  if (format != kPixelFormat32BGRA && !biPlanar) return false;
  buffer.lockBaseAddress();
  rgba.create(buffer.height(), buffer.width(), CV_8UC4);
  if (biPlanar) {
    // These headers copy no pixels and step by the buffer's own row length, which may include
    // padding; the conversion must therefore finish before the buffer is unlocked.
    const cv::Mat luma(buffer.heightOfPlane(0), buffer.widthOfPlane(0), CV_8UC1,
                       buffer.baseAddressOfPlane(0), buffer.bytesPerRowOfPlane(0));
    const cv::Mat chroma(buffer.heightOfPlane(1), buffer.widthOfPlane(1), CV_8UC2,
                         buffer.baseAddressOfPlane(1), buffer.bytesPerRowOfPlane(1));
    cv::cvtColorTwoPlane(luma, chroma, rgba, cv::COLOR_YUV2RGBA_NV12);
  } else {
    const cv::Mat bgra(buffer.height(), buffer.width(), CV_8UC4, buffer.baseAddress(),
                       buffer.bytesPerRow());
    cv::cvtColor(bgra, rgba, cv::COLOR_BGRA2RGBA);
  }
  buffer.unlockBaseAddress();
  return true;
}

Image imageFromPixelBuffer(CapturePixelBuffer& buffer) {
  cv::Mat rgba;
  return pixelBufferToRGBA(buffer, rgba) ? Image(rgba) : Image();
}

}  // namespace platform
