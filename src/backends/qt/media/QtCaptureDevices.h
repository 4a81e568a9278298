#pragma once

#include <string>

#include "backends/devices/CaptureDeviceChoice.h"

namespace qtbackend {

// The desktop's default camera and microphone. Left to the default, the camera is the
// machine's first webcam when one opens (else the virtual room) and the microphone the
// machine's default input (else silence). A camera device that was asked for and does not open
// gives the virtual room, and `notice` the line that tells the user. On the GUI thread, with the
// application object made.
devices::DefaultDevices desktopCaptureDevices(const devices::CaptureDeviceOptions& options,
                                              std::string* notice);

}  // namespace qtbackend
