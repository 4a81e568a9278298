#include "backends/qt/media/QtCaptureDevices.h"

#include "backends/devices/FfmpegCamera.h"
#include "backends/qt/media/QtMicrophone.h"
#include "platform/system/Log.h"

namespace qtbackend {
namespace {

std::shared_ptr<platform::CaptureDevice> webcamOrVirtualRoom(std::optional<double> fieldOfView) {
  auto webcam = std::make_shared<devices::FfmpegCamera>("0");
  if (webcam->open().ok()) return devices::steadying(webcam, fieldOfView);
  return devices::cameraFor("virtual");
}

// Without a microphone the spiritism screen is told there is none (and says so), rather than
// being handed a silence that makes every question go unheard without a reason.
std::shared_ptr<platform::CaptureDevice> microphoneIfAny() {
  if (auto microphone = QtMicrophone::defaultMicrophone()) return microphone;
  platform::Log::system("WARNING: no microphone, the spiritism screen cannot hear questions");
  return nullptr;
}

}  // namespace

devices::DefaultDevices desktopCaptureDevices(const devices::CaptureDeviceOptions& options) {
  return {
      options.camera.empty() ? webcamOrVirtualRoom(options.cameraFieldOfView)
                             : devices::cameraFor(options.camera, options.cameraFieldOfView),
      options.microphone.empty() ? microphoneIfAny() : devices::microphoneFor(options.microphone)};
}

}  // namespace qtbackend
