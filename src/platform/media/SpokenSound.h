#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// An utterance the app synthesised and played: what was asked, with the prosody the voice
// really held, and the sound.
struct SpokenSound {
  std::string text;
  std::string voice;
  float pitch = 0;
  float variance = 0;
  float speed = 1;
  std::vector<std::int16_t> samples;  // mono 16-bit
  int sampleRate = 0;

  double duration() const {
    return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
  }
};

}  // namespace platform
