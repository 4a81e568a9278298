#pragma once

#include "backends/devices/CaptureDeviceChoice.h"

namespace qtbackend {

// The desktop's default camera and microphone. Left to the default, the camera is the
// machine's first webcam when one opens (else the virtual room) and the microphone the
// machine's default input (else silence). On the GUI thread, with the application object made.
devices::DefaultDevices desktopCaptureDevices(const devices::CaptureDeviceOptions& options);

}  // namespace qtbackend
