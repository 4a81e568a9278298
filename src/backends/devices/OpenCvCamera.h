#pragma once

#include <memory>
#include <string>

#include "platform/capture/CaptureVideoDevice.h"
#include "platform/imaging/OpenCvFileIo.h"

namespace devices {

// A real camera (a V4L2 device: "/dev/video0", or its number "0") or a video file played as
// a camera, through OpenCV. Pictures are scaled to fill the asked size and cut to it around
// their centre, so a landscape webcam gives an upright portrait picture. A file plays at its
// own rate of the clock, from its start each time delivery begins, over and over.
class OpenCvCamera : public platform::CaptureVideoDevice {
 public:
  explicit OpenCvCamera(std::string source);

  std::string localizedName() const override { return source_; }
  std::optional<std::string> open() override;
  void beginDelivery() override;
  cv::Mat captureFrame(cv::Size size) override;

  // Whether a source names a camera device rather than a file.
  static bool isCameraDevice(const std::string& source);

 private:
  cv::Mat readFileFrame();
  void rewind();

  std::string source_;
  bool isFile_;
  std::unique_ptr<platform::VideoSource> video_;
  double framesPerSecond_ = 30;
  double startTime_ = 0;
  long framesRead_ = 0;
  cv::Mat latest_;
};

}  // namespace devices
