#pragma once

#include <array>
#include <filesystem>
#include <mutex>
#include <opencv2/core.hpp>
#include <optional>
#include <string>

#include "platform/CaptureVideoDevice.h"
#include "platform/VirtualDevice.h"

namespace headless {

// The camera of a machine that has none: it looks into a panorama of a dim room (a full
// sphere, equirectangular) from the pose of the virtual device, so that turning the device
// turns the view and tilting it (gravity z) raises or lowers it. Its focal length matches
// the ghost placement's picture scale (about 308 pixels for a 360-pixel-wide portrait
// picture, a horizontal field of 60 degrees), so ghosts stay put against the room. A little
// sensor noise keeps the picture alive when the device is still.
class VirtualRoomCamera : public platform::CaptureVideoDevice {
 public:
  // The committed room panorama of the resource folder.
  static std::filesystem::path defaultPanorama();

  explicit VirtualRoomCamera(std::filesystem::path panorama,
                             platform::VirtualDevice& device = platform::VirtualDevice::shared());

  std::string localizedName() const override { return "Virtual room camera"; }
  // Loads the panorama; says so when it cannot.
  std::optional<std::string> open() override;
  cv::Mat captureFrame(cv::Size size) override;

  // The noiseless view of the room for a pose.
  cv::Mat render(cv::Size size, const platform::VirtualDevice::Pose& pose);

 private:
  // The remap tables of the last view. Turning only shifts the columns, so the tables relative
  // to the heading are kept per size and pitch and the heading is added when it changes.
  struct View {
    cv::Size size;
    double pitch = 0;
    cv::Mat columns;  // panorama column of each pixel, for heading 0 (not wrapped)
    cv::Mat rows;     // panorama row of each pixel
    double heading = -1;
    cv::Mat mapXY;  // fixed-point tables for the current heading
    cv::Mat mapFraction;
  };

  // A pattern of sensor noise as what it adds and what it takes away, 8 bits each.
  struct Noise {
    cv::Mat brighter;
    cv::Mat darker;
  };

  void updateView(cv::Size size, double heading, double pitch);
  const Noise& noiseFor(cv::Size size);

  std::filesystem::path path_;
  platform::VirtualDevice& device_;
  cv::Mat panorama_;
  View view_;
  std::array<Noise, 4> noise_;
  std::size_t frame_ = 0;
};

}  // namespace headless
