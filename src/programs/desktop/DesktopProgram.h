#pragma once

#include "programs/options/LaunchOptions.h"

namespace desktop {

// The desktop program: the phone-shaped window on the real executor, with the machine's
// camera, microphone, speaker, sensors and share layer where it has them.
int runProgram(const LaunchOptions& options, int argc, char** argv);

}  // namespace desktop
