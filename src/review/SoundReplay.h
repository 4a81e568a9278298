#pragma once

#include <filesystem>
#include <memory>

#include "platform/media/AudioPlayer.h"
#include "platform/media/SoundEdits.h"
#include "platform/system/Problem.h"

namespace review {

// Plays a kept recording again, edited as asked, from memory: the file is read and never
// written, so the recording stays as it was kept. One sound at a time.
class SoundReplay {
 public:
  // Stops what is playing and plays `file` with `edits`.
  platform::Problem play(const std::filesystem::path& file, const platform::PlaybackEdits& edits);
  void stop();
  bool isPlaying() const { return player_ && player_->isPlaying(); }

 private:
  std::shared_ptr<platform::AudioPlayer> player_;
};

}  // namespace review
