#pragma once

#include "backends/devices/CaptureDeviceChoice.h"

namespace qtbackend {

// Makes the chosen devices the default camera and microphone. Left to the default, the
// camera is the machine's first webcam when one opens (else the virtual room) and the
// microphone the machine's default input (else silence). On the GUI thread, with the
// application object made.
void installCaptureDevices(const devices::CaptureDeviceOptions& options);

}  // namespace qtbackend
