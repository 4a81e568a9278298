#include "backends/devices/CaptureDeviceChoice.h"

#include "backends/devices/OpenCvCamera.h"
#include "backends/devices/VirtualRoomCamera.h"
#include "backends/devices/WavFileMicrophone.h"

namespace devices {
namespace {

platform::CaptureDevice::Factory always(std::shared_ptr<platform::CaptureDevice> device) {
  if (!device) return nullptr;
  return [device] { return device; };
}

}  // namespace

std::shared_ptr<platform::CaptureDevice> cameraFor(const std::string& choice) {
  if (choice == "none") return nullptr;
  if (choice.empty() || choice == "virtual") {
    return std::make_shared<VirtualRoomCamera>(VirtualRoomCamera::defaultPanorama());
  }
  return std::make_shared<OpenCvCamera>(choice);
}

std::shared_ptr<platform::CaptureDevice> microphoneFor(const std::string& choice) {
  if (choice == "none") return nullptr;
  if (choice.empty() || choice == "silence") return WavFileMicrophone::silence();
  return std::make_shared<WavFileMicrophone>(choice);
}

void installCaptureDevices(const CaptureDeviceOptions& options) {
  installDefaultDevices(cameraFor(options.camera), microphoneFor(options.microphone));
}

void installDefaultDevices(std::shared_ptr<platform::CaptureDevice> camera,
                           std::shared_ptr<platform::CaptureDevice> microphone) {
  platform::CaptureDevice::setFactory(platform::MediaType::Video, always(std::move(camera)));
  platform::CaptureDevice::setFactory(platform::MediaType::Audio, always(std::move(microphone)));
}

}  // namespace devices
