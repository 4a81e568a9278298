#pragma once

#include <memory>
#include <string>

#include "platform/capture/CaptureDevice.h"

namespace devices {

// Which devices capture uses, as chosen on the command line.
struct CaptureDeviceOptions {
  // "" or "virtual": the virtual-room camera; "none": no camera; otherwise a camera device
  // ("/dev/video0" or "0") or a video file.
  std::string camera;
  // "" or "silence": a silent microphone; "none": no microphone; otherwise a WAV file.
  std::string microphone;
};

// The device a choice names (nullptr for "none"). It is only opened when an input is made of it.
std::shared_ptr<platform::CaptureDevice> cameraFor(const std::string& choice);
std::shared_ptr<platform::CaptureDevice> microphoneFor(const std::string& choice);

// Makes the chosen devices the default camera and microphone.
void installCaptureDevices(const CaptureDeviceOptions& options);
// Makes these the default camera and microphone (nullptr: none), one device on every request
// as a machine has one default camera.
void installDefaultDevices(std::shared_ptr<platform::CaptureDevice> camera,
                           std::shared_ptr<platform::CaptureDevice> microphone);

}  // namespace devices
