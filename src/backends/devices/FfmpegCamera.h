#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/devices/CameraModes.h"
#include "backends/devices/FfmpegCameraModule.h"
#include "platform/capture/CaptureVideoDevice.h"

namespace devices {

// A real camera (a V4L2 device: "/dev/video0", or its number "0") or a video file played as
// a camera, through FFmpeg. Pictures are scaled to fill the asked size and cut to it around
// their centre, so a landscape webcam gives an upright portrait picture; they go from the
// decoder's or the device's own YUV to the asked format in one pass. A file plays at its own
// rate of the clock, from its start each time delivery begins, over and over. A camera streams
// from its opening, and takes the mode that suits the first picture asked of it.
class FfmpegCamera : public platform::CaptureVideoDevice {
 public:
  // `decoders` opens what decodes the pictures: the camera module, or a test's own.
  explicit FfmpegCamera(std::string source, const FfmpegCameraFunctions* (*decoders)(std::string*) =
                                                ffmpegCameraModule);

  std::string localizedName() const override { return source_; }
  platform::Problem open() override;
  void beginDelivery() override;
  cv::Mat captureFrame(cv::Size size) override;
  std::shared_ptr<platform::CapturePixelBuffer> capturePixelBuffer(
      cv::Size size, std::uint32_t pixelFormat) override;

  // Why a video file shows no picture as a camera (it cannot be opened or decoded); none when
  // its first picture comes.
  static platform::Problem undecodable(const std::string& file);
  // Whether a source names a camera device rather than a file.
  static bool isCameraDevice(const std::string& source);

 private:
  // Brings the picture due now.
  void takePicture(cv::Size size);
  void readFilePicture();
  // The camera streaming in the mode for `picture`; false with the reason when it cannot.
  [[nodiscard]] bool startCamera(cv::Size picture, std::string* problem);
  void readCameraPicture(cv::Size size);
  void draw(const PictureTarget& target);
  void rewind();

  std::string source_;
  bool isFile_;
  std::string device_;
  const FfmpegCameraFunctions* (*decoders_)(std::string*);
  const FfmpegCameraFunctions* module_ = nullptr;
  std::optional<std::vector<CameraMode>> cameraModes_;
  CameraMode cameraMode_{0, 0, 0};
  std::unique_ptr<DecodedVideo> video_;
  double framesPerSecond_ = 30;
  double startTime_ = 0;
  long framesRead_ = 0;
  bool decodedAny_ = false;
  // The file's last picture stays: it has no other to show.
  bool holding_ = false;
  // When the camera's latest picture was read: the sizes of one poll share it.
  std::optional<double> pictureTime_;
};

}  // namespace devices
