/*
 * Reads a recording, applies the edits to a copy in memory and gives the result to a fresh player.
 */
#include "review/SoundReplay.h"

#include <string>

namespace review {

platform::Problem SoundReplay::play(const std::filesystem::path& file,
                                    const platform::PlaybackEdits& edits) {
  // Stopping comes first, so a file that cannot be read leaves silence.
  stop();
  std::string error;
  const auto recorded = platform::readWav(file, &error);
  if (!recorded) return platform::Problem(error);
  player_ = platform::AudioPlayer::create(
      std::make_shared<const platform::WavData>(platform::editedSound(*recorded, edits)));
  player_->play();
  return platform::Problem::none();
}

void SoundReplay::stop() {
  if (player_) player_->stop();
  player_.reset();
}

}  // namespace review
