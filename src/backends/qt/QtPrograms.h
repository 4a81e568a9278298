#pragma once

#include "app/LaunchOptions.h"

namespace qtbackend {

// The desktop program: the phone-shaped window on the real executor, with the machine's
// camera, microphone, speaker, sensors and share layer where it has them.
int runDesktop(const LaunchOptions& options, int argc, char** argv);

// The headless program with Qt drawing the snapshots (an offscreen platform, no display).
int runHeadless(const LaunchOptions& options, int argc, char** argv);

}  // namespace qtbackend
