#pragma once

#include <functional>
#include <optional>

#include "backends/video/VideoFrame.h"

namespace qtbackend {

// The session's recording as the window drives it: every frame shown goes to `frameShown`
// (with its time on the app's clock); `toggle` starts or stops it (V, or the window's menu);
// `since` tells since when it records, for the mark shown meanwhile.
struct WindowRecording {
  std::function<void(const video::VideoFrame& frame, double time)> frameShown;
  std::function<void()> toggle;
  std::function<std::optional<double>()> since;
};

}  // namespace qtbackend
