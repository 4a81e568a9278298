#pragma once

#include <memory>
#include <string>

#include "backends/devices/CaptureDeviceChoice.h"

namespace qtbackend {

class SoundServerWatch;

// The desktop's default camera and microphone. Left to the default, the camera is the
// machine's first webcam when one opens (else the virtual room) and the microphone the sound
// server's default input, whose losses and returns `soundServer` tells. A camera device that was
// asked for and does not open gives the virtual room, and `notice` the line that tells the user.
devices::DefaultDevices desktopCaptureDevices(const devices::CaptureDeviceOptions& options,
                                              std::shared_ptr<SoundServerWatch> soundServer,
                                              std::string* notice = nullptr);

}  // namespace qtbackend
