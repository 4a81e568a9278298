/*
 * Chooses the desktop's camera and microphone from the options, falling back to the virtual room
 * when a camera device does not open. An empty camera choice tries a webcam quietly, while a named
 * device goes through chosenCamera(), which logs a failure and reports it. A camera that opens is
 * passed through devices::steadying() with the field of view asked for.
 */
#include "backends/qt/media/QtCaptureDevices.h"

#include "backends/devices/FfmpegCamera.h"
#include "backends/qt/media/PulseMicrophone.h"
#include "platform/system/Bundle.h"
#include "platform/system/Format.h"
#include "platform/system/Log.h"

namespace qtbackend {
namespace {

std::shared_ptr<platform::CaptureDevice> webcamOrVirtualRoom(std::optional<double> fieldOfView) {
  auto webcam = std::make_shared<devices::FfmpegCamera>("0");
  // Opened before it is passed on, since the outcome decides between webcam and room. A failure
  // goes unreported here, as no camera was asked for by name.
  if (webcam->open().ok()) return devices::steadying(webcam, fieldOfView);
  return devices::cameraFor("virtual");
}

// A camera device asked for that does not open (unplugged, another name) leaves the window
// with the room rather than a black picture, and the user is told.
std::shared_ptr<platform::CaptureDevice> chosenCamera(const std::string& choice,
                                                      std::optional<double> fieldOfView,
                                                      std::string* notice) {
  // Choices that are not camera devices go to cameraFor() with the field of view and leave
  // `notice` untouched.
  if (!devices::FfmpegCamera::isCameraDevice(choice)) {
    return devices::cameraFor(choice, fieldOfView);
  }
  auto camera = std::make_shared<devices::FfmpegCamera>(choice);
  const auto opened = camera->open();
  if (opened.ok()) return devices::steadying(camera, fieldOfView);
  platform::Log::system("WARNING: --camera " + choice + ": " + opened.message() +
                        "; showing the virtual room");
  if (notice) {
    *notice = platform::format(platform::Bundle::main().localizedText("camera_missing"), {choice});
  }
  return devices::cameraFor("virtual");
}

}  // namespace

devices::DefaultDevices desktopCaptureDevices(const devices::CaptureDeviceOptions& options,
                                              std::shared_ptr<SoundServerWatch> soundServer,
                                              std::string* notice) {
  const auto fieldOfView = options.cameraFieldOfView;
  // An empty option means the default. The server watch is handed over only when the default
  // microphone is made; a named one does not use it.
  return {options.camera.empty() ? webcamOrVirtualRoom(fieldOfView)
                                 : chosenCamera(options.camera, fieldOfView, notice),
          options.microphone.empty() ? std::make_shared<PulseMicrophone>(std::move(soundServer))
                                     : devices::microphoneFor(options.microphone)};
}

}  // namespace qtbackend
