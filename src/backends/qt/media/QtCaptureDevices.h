#pragma once

#include <memory>

#include "backends/devices/CaptureDeviceChoice.h"

namespace qtbackend {

class SoundServerWatch;

// The desktop's default camera and microphone. Left to the default, the camera is the
// machine's first webcam when one opens (else the virtual room) and the microphone the sound
// server's default input, whose losses and returns `soundServer` tells.
devices::DefaultDevices desktopCaptureDevices(const devices::CaptureDeviceOptions& options,
                                              std::shared_ptr<SoundServerWatch> soundServer);

}  // namespace qtbackend
