#pragma once

#include <cstdint>
#include <vector>

#include "platform/system/WavFile.h"

namespace platform {

// Ways to listen again to a recorded sound. Each is a pure function of the samples: the
// recording itself is never touched, so what was heard stays what was kept.

// Every frame, then the mean of it and the next between them: twice as long and an octave
// down, as a tape played at half speed. A sound of n frames gives 2n - 1, so slowing then
// reversing is the same as reversing then slowing, sample for sample.
std::vector<std::int16_t> slowedToHalfSpeed(const std::vector<std::int16_t>& samples, int channels);
// The frames in the opposite order, channels kept within each frame.
std::vector<std::int16_t> reversed(const std::vector<std::int16_t>& samples, int channels);
// Scaled so that the loudest sample reaches `peak` of full scale: never clipped, and never
// quieter than the sound was. Silence stays silent.
inline constexpr double kLouderPeak = 0.89;  // about -1 dBFS
std::vector<std::int16_t> louder(const std::vector<std::int16_t>& samples,
                                 double peak = kLouderPeak);

// How a sound is played back: the edits to make, applied slowing first, then reversing,
// then the gain.
struct PlaybackEdits {
  bool halfSpeed = false;
  bool reversed = false;
  bool louder = false;
};
// The sound with the edits applied, as 16-bit samples at its own rate and channels.
WavData editedSound(const WavData& sound, const PlaybackEdits& edits);

}  // namespace platform
