#include "backends/qt/QtCaptureDevices.h"

#include "backends/headless/OpenCvCamera.h"
#include "backends/qt/QtMicrophone.h"

namespace qtbackend {
namespace {

std::shared_ptr<platform::CaptureDevice> webcamOrVirtualRoom() {
  auto webcam = std::make_shared<headless::OpenCvCamera>("0");
  if (!webcam->open()) return webcam;
  return headless::cameraFor("virtual");
}

std::shared_ptr<platform::CaptureDevice> microphoneOrSilence() {
  if (auto microphone = QtMicrophone::defaultMicrophone()) return microphone;
  return headless::microphoneFor("silence");
}

}  // namespace

void installCaptureDevices(const headless::CaptureDeviceOptions& options) {
  auto camera = options.camera.empty() ? webcamOrVirtualRoom() : headless::cameraFor(options.camera);
  auto microphone =
      options.microphone.empty() ? microphoneOrSilence() : headless::microphoneFor(options.microphone);
  headless::installDefaultDevices(std::move(camera), std::move(microphone));
}

}  // namespace qtbackend
