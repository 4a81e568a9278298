#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/capture/CaptureDevice.h"
#include "platform/capture/CaptureVideoDevice.h"
#include "platform/sensors/DevicePose.h"

namespace devices {

// Which devices capture uses, as chosen on the command line.
struct CaptureDeviceOptions {
  // "" or "virtual": the virtual-room camera; "none": no camera; otherwise a camera device
  // ("/dev/video0" or "0") or a video file.
  std::string camera;
  // "" or "silence": a silent microphone; "none": no microphone; otherwise a WAV file.
  std::string microphone;
  // The degrees across a real camera's picture, for following its turns; none: a webcam's.
  std::optional<double> cameraFieldOfView = std::nullopt;
};

// The device a choice names (nullptr for "none"). It is only opened when an input is made of it.
// A real camera (a device or a file) turns the device pose as its picture turns.
std::shared_ptr<platform::CaptureDevice> cameraFor(const std::string& choice,
                                                   std::optional<double> fieldOfView = {});
// The virtual room seen from a true pose, its picture turning the device pose as a real
// camera's does (its field of view is known).
std::shared_ptr<platform::CaptureDevice> roomSeenFrom(std::shared_ptr<platform::DevicePose> truth);
// A real camera that turns the device pose as its picture turns.
std::shared_ptr<platform::CaptureDevice> steadying(
    std::shared_ptr<platform::CaptureVideoDevice> camera, std::optional<double> fieldOfView);
std::shared_ptr<platform::CaptureDevice> microphoneFor(const std::string& choice);

// A camera device of this machine, as --camera names it.
struct MachineCamera {
  std::string device;  // /dev/videoN
  std::string name;    // what the driver calls it
};
// The machine's cameras from the kernel's video4linux list (under `sysfs`), in device order.
// A camera also shows its metadata nodes there; only its capture node (index 0) is listed.
std::vector<MachineCamera> machineCameras(
    const std::filesystem::path& sysfs = "/sys/class/video4linux");

// A platform's default camera and microphone (nullptr: none). The same device answers every
// request, as a machine has one default camera.
struct DefaultDevices {
  std::shared_ptr<platform::CaptureDevice> camera;
  std::shared_ptr<platform::CaptureDevice> microphone;

  static DefaultDevices chosen(const CaptureDeviceOptions& options) {
    return {cameraFor(options.camera, options.cameraFieldOfView),
            microphoneFor(options.microphone)};
  }
  const std::shared_ptr<platform::CaptureDevice>& of(platform::MediaType type) const {
    return type == platform::MediaType::Video ? camera : microphone;
  }
};

}  // namespace devices
