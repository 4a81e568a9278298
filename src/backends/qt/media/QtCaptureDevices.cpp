#include "backends/qt/media/QtCaptureDevices.h"

#include "backends/devices/FfmpegCamera.h"
#include "backends/qt/media/PulseMicrophone.h"

namespace qtbackend {
namespace {

std::shared_ptr<platform::CaptureDevice> webcamOrVirtualRoom() {
  auto webcam = std::make_shared<devices::FfmpegCamera>("0");
  if (webcam->open().ok()) return webcam;
  return devices::cameraFor("virtual");
}

}  // namespace

devices::DefaultDevices desktopCaptureDevices(const devices::CaptureDeviceOptions& options,
                                              std::shared_ptr<SoundServerWatch> soundServer) {
  return {options.camera.empty() ? webcamOrVirtualRoom() : devices::cameraFor(options.camera),
          options.microphone.empty() ? std::make_shared<PulseMicrophone>(std::move(soundServer))
                                     : devices::microphoneFor(options.microphone)};
}

}  // namespace qtbackend
