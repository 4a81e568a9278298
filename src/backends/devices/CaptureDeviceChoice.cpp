/*
 * Turns the command line's device choices into capture devices and lists the cameras the kernel
 * knows. Real cameras and video files are wrapped in a SteadyingCamera with one fixed field of
 * view, while the plain virtual room is returned unwrapped. The listing reads sysfs alone and
 * opens no camera.
 */
#include "backends/devices/CaptureDeviceChoice.h"

#include <algorithm>
#include <fstream>

#include "backends/devices/FfmpegCamera.h"
#include "backends/devices/SteadyingCamera.h"
#include "backends/devices/VirtualRoomCamera.h"
#include "backends/devices/WavFileMicrophone.h"

namespace devices {

std::shared_ptr<platform::CaptureDevice> cameraFor(const std::string& choice,
                                                   std::optional<double> fieldOfView) {
  if (choice == "none") return nullptr;
  if (choice.empty() || choice == "virtual") {
    return std::make_shared<VirtualRoomCamera>(VirtualRoomCamera::defaultPanorama());
  }
  return steadying(std::make_shared<FfmpegCamera>(choice), fieldOfView);
}

std::shared_ptr<platform::CaptureDevice> roomSeenFrom(std::shared_ptr<platform::DevicePose> truth) {
  // Passes the function itself, so the angle follows the picture's size, where steadying() answers
  // one angle for every size.
  return std::make_shared<SteadyingCamera>(
      std::make_shared<VirtualRoomCamera>(VirtualRoomCamera::defaultPanorama(), std::move(truth)),
      PanoramaView::fieldOfView);
}

std::shared_ptr<platform::CaptureDevice> steadying(
    std::shared_ptr<platform::CaptureVideoDevice> camera, std::optional<double> fieldOfView) {
  const double degrees = fieldOfView.value_or(SteadyingCamera::kWebcamFieldOfView);
  return std::make_shared<SteadyingCamera>(std::move(camera),
                                           [degrees](cv::Size) { return degrees; });
}

std::shared_ptr<platform::CaptureDevice> microphoneFor(const std::string& choice) {
  if (choice == "none") return nullptr;
  if (choice.empty() || choice == "silence") return WavFileMicrophone::silence();
  return std::make_shared<WavFileMicrophone>(choice);
}

std::vector<MachineCamera> machineCameras(const std::filesystem::path& sysfs) {
  const auto firstLine = [](const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    // A missing or unreadable file leaves the line empty.
    std::getline(in, line);
    return line;
  };
  std::vector<MachineCamera> cameras;
  std::error_code ec;
  // With `ec`, a missing directory gives an empty range instead of an exception, and so an empty
  // list.
  for (const auto& entry : std::filesystem::directory_iterator(sysfs, ec)) {
    const std::string node = entry.path().filename().string();
    if (node.rfind("video", 0) != 0) continue;
    const std::string index = firstLine(entry.path() / "index");
    // A node without a readable index is kept; only a known index other than 0 drops it.
    if (!index.empty() && index != "0") continue;
    cameras.push_back({"/dev/" + node, firstLine(entry.path() / "name")});
  }
  // video10 after video9.
  std::sort(cameras.begin(), cameras.end(), [](const auto& a, const auto& b) {
    // Shorter paths sort first, which puts the numbers in numeric order: /dev/video9 has 11
    // characters, /dev/video10 has 12.
    return std::pair(a.device.size(), a.device) < std::pair(b.device.size(), b.device);
  });
  return cameras;
}

}  // namespace devices
