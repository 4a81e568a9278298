#include "backends/devices/CaptureDeviceChoice.h"

#include "backends/devices/OpenCvCamera.h"
#include "backends/devices/VirtualRoomCamera.h"
#include "backends/devices/WavFileMicrophone.h"

namespace devices {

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

}  // namespace devices
