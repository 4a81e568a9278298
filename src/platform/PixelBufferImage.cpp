#include "platform/PixelBufferImage.h"

#include <opencv2/imgproc.hpp>

namespace platform {

Image imageFromPixelBuffer(CapturePixelBuffer& buffer) {
  cv::Mat rgba;
  buffer.lockBaseAddress();
  const std::uint32_t format = buffer.pixelFormatType();
  if (format == kPixelFormat32BGRA) {
    const cv::Mat bgra(buffer.height(), buffer.width(), CV_8UC4, buffer.baseAddress(),
                       buffer.bytesPerRow());
    cv::cvtColor(bgra, rgba, cv::COLOR_BGRA2RGBA);
  } else if (format == kPixelFormat420YpCbCr8BiPlanarVideoRange ||
             format == kPixelFormat420YpCbCr8BiPlanarFullRange) {
    const cv::Mat luma(buffer.heightOfPlane(0), buffer.widthOfPlane(0), CV_8UC1,
                       buffer.baseAddressOfPlane(0), buffer.bytesPerRowOfPlane(0));
    const cv::Mat chroma(buffer.heightOfPlane(1), buffer.widthOfPlane(1), CV_8UC2,
                         buffer.baseAddressOfPlane(1), buffer.bytesPerRowOfPlane(1));
    cv::cvtColorTwoPlane(luma, chroma, rgba, cv::COLOR_YUV2RGBA_NV12);
  }
  buffer.unlockBaseAddress();
  return rgba.empty() ? Image() : Image(rgba);
}

}  // namespace platform
