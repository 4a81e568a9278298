#pragma once

#include "platform/system/WavFile.h"

namespace devices {

// The sound at another sample rate, as 16-bit PCM with its channels, through libsoxr's
// high-quality resampler: flite speaks at 8 or 16 kHz, and many output devices play only
// 44.1 or 48 kHz.
platform::WavData resampled(const platform::WavData& sound, int sampleRate);

}  // namespace devices
