#include "backends/qt/media/QtCaptureDevices.h"

#include "backends/devices/FfmpegCamera.h"
#include "backends/qt/media/QtMicrophone.h"
#include "platform/system/Bundle.h"
#include "platform/system/Format.h"
#include "platform/system/Log.h"

namespace qtbackend {
namespace {

std::shared_ptr<platform::CaptureDevice> webcamOrVirtualRoom() {
  auto webcam = std::make_shared<devices::FfmpegCamera>("0");
  if (webcam->open().ok()) return webcam;
  return devices::cameraFor("virtual");
}

// A camera device asked for that does not open (unplugged, another name) leaves the window
// with the room rather than a black picture, and the user is told.
std::shared_ptr<platform::CaptureDevice> chosenCamera(const std::string& choice,
                                                      std::string* notice) {
  if (!devices::FfmpegCamera::isCameraDevice(choice)) return devices::cameraFor(choice);
  auto camera = std::make_shared<devices::FfmpegCamera>(choice);
  const auto opened = camera->open();
  if (opened.ok()) return camera;
  platform::Log::system("WARNING: --camera " + choice + ": " + opened.message() +
                        "; showing the virtual room");
  if (notice) {
    *notice = platform::format(platform::Bundle::main().localizedText("camera_missing"), {choice});
  }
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

devices::DefaultDevices desktopCaptureDevices(const devices::CaptureDeviceOptions& options,
                                              std::string* notice) {
  return {
      options.camera.empty() ? webcamOrVirtualRoom() : chosenCamera(options.camera, notice),
      options.microphone.empty() ? microphoneIfAny() : devices::microphoneFor(options.microphone)};
}

}  // namespace qtbackend
