#pragma once

#include <memory>

#include "backends/qt/media/AbandonableThread.h"

namespace platform {
class PlayedSounds;
}
namespace video {
class SoundMix;
}

namespace qtbackend {

class SoundServerWatch;

// The machine's speaker: every sound the app plays, mixed as the session's recording mixes
// them (the melody's loops, the words, their volumes) and written to the sound server's default
// output a moment behind the clock. A server that goes away is waited for and taken up again;
// a server that hangs holds only the speaker's thread.
class PulseSpeaker {
 public:
  static constexpr int kSampleRate = 48000;

  PulseSpeaker(platform::PlayedSounds& sounds, std::shared_ptr<SoundServerWatch> server);
  ~PulseSpeaker();
  PulseSpeaker(const PulseSpeaker&) = delete;
  PulseSpeaker& operator=(const PulseSpeaker&) = delete;

 private:
  platform::PlayedSounds& sounds_;
  std::shared_ptr<video::SoundMix> mix_;
  std::unique_ptr<AbandonableThread> thread_;
};

}  // namespace qtbackend
