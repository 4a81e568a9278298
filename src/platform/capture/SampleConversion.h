#pragma once

#include <optional>
#include <vector>

#include "platform/capture/CaptureSampleBuffer.h"

namespace platform {

// The signed 16-bit samples of an audio buffer as floats, without scaling (-300 becomes
// -300.0), as the phone's vector conversion does. It never reads past the bytes the buffer
// holds, whatever its sample count claims. Nothing when the floats cannot be allocated.
std::optional<std::vector<float>> int16SamplesAsFloats(const CaptureSampleBuffer& buffer);

}  // namespace platform
