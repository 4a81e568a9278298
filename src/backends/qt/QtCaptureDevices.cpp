/*
 * Chooses the camera and microphone for the desktop: an option that is set picks the device by
 * name, an empty one tries real hardware first and falls back to a virtual one.
 */
#include "backends/qt/QtCaptureDevices.h"

#include "backends/devices/OpenCvCamera.h"
#include "backends/qt/QtMicrophone.h"

namespace qtbackend {
namespace {

std::shared_ptr<platform::CaptureDevice> webcamOrVirtualRoom() {
  auto webcam = std::make_shared<devices::OpenCvCamera>("0");
  // A false result from open() means success here; the webcam is returned already open.
  if (!webcam->open()) return webcam;
  return devices::cameraFor("virtual");
}

std::shared_ptr<platform::CaptureDevice> microphoneOrSilence() {
  if (auto microphone = QtMicrophone::defaultMicrophone()) return microphone;
  return devices::microphoneFor("silence");
}

}  // namespace

devices::DefaultDevices desktopCaptureDevices(const devices::CaptureDeviceOptions& options) {
  return {options.camera.empty() ? webcamOrVirtualRoom() : devices::cameraFor(options.camera),
          options.microphone.empty() ? microphoneOrSilence()
                                     : devices::microphoneFor(options.microphone)};
}

}  // namespace qtbackend
