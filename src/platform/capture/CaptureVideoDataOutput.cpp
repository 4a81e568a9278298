/*
 * Wraps camera pictures in sample buffers and delivers them. BGR pictures are first converted to
 * the chosen format and then take the same path as ready-made pixel buffers.
 */
#include "platform/capture/CaptureVideoDataOutput.h"

namespace platform {

std::shared_ptr<CaptureVideoDataOutput> CaptureVideoDataOutput::create() {
  return std::shared_ptr<CaptureVideoDataOutput>(new CaptureVideoDataOutput());
}

void CaptureVideoDataOutput::setVideoSettings(const VideoSettings& settings) {
  // Unsupported formats stop here, as fromBgr would fail its assertion on them.
  if (CapturePixelBuffer::isSupportedFormat(settings.pixelFormatType)) {
    pixelFormat_.store(settings.pixelFormatType);
  }
}

void CaptureVideoDataOutput::receiveFrame(const cv::Mat& bgr, double time) {
  receivePixelBuffer(CapturePixelBuffer::fromBgr(bgr, pixelFormat_.load()), time);
}

void CaptureVideoDataOutput::receivePixelBuffer(const std::shared_ptr<CapturePixelBuffer>& buffer,
                                                double time) {
  deliver(CaptureSampleBuffer::video(buffer, time), true);
}

}  // namespace platform
