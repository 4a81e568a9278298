#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/capture/CaptureDataOutput.h"

namespace platform {

// Camera pictures for a delegate, in the pixel format its settings ask for (BGRA unless set).
// A picture that arrives while the delegate is still busy with the previous one is discarded.
class CaptureVideoDataOutput : public CaptureDataOutput {
 public:
  struct VideoSettings {
    std::uint32_t pixelFormatType = kPixelFormat32BGRA;
  };

  static std::shared_ptr<CaptureVideoDataOutput> create();

  // A pixel format no camera produces leaves the settings as they were.
  void setVideoSettings(const VideoSettings& settings);
  VideoSettings videoSettings() const { return {pixelFormat_.load()}; }

  void receiveFrame(const cv::Mat& bgr, double time) override;
  std::optional<std::uint32_t> wantedPixelFormat() const override { return pixelFormat_.load(); }
  void receivePixelBuffer(const std::shared_ptr<CapturePixelBuffer>& buffer, double time) override;

 protected:
  CaptureVideoDataOutput() : CaptureDataOutput(Kind::VideoData) {}

 private:
  std::atomic<std::uint32_t> pixelFormat_{kPixelFormat32BGRA};
};

}  // namespace platform
