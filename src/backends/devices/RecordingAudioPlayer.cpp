/*
 * Stands in for an audio output by bookkeeping. Starting a sound computes its end time and appends
 * an entry to the shared journal; from then on, whether it is playing is a comparison of the clock
 * with that end time, so nothing has to run when a sound ends. The player's lock is held while the
 * journal takes its own, so the journal must not call back into a player.
 */
#include "backends/devices/RecordingAudioPlayer.h"

#include "platform/exec/Clock.h"

namespace devices {

std::vector<RecordingAudioPlayer::Playback> RecordingAudioPlayer::Journal::playbacks() const {
  std::lock_guard lock(mutex_);
  return playbacks_;
}

std::size_t RecordingAudioPlayer::Journal::add(Playback playback) {
  if (keep_ == Keep::TimesOnly) playback.sound.reset();
  std::lock_guard lock(mutex_);
  playbacks_.push_back(std::move(playback));
  // Entries are appended and not removed, so this index stays good for markStopped().
  return playbacks_.size() - 1;
}

void RecordingAudioPlayer::Journal::markStopped(std::size_t index, double time) {
  std::lock_guard lock(mutex_);
  playbacks_[index].stopTime = time;
}

RecordingAudioPlayer::RecordingAudioPlayer(std::shared_ptr<const platform::WavData> sound,
                                           std::shared_ptr<Journal> journal)
    : AudioPlayer(std::move(sound)), journal_(std::move(journal)) {}

void RecordingAudioPlayer::startPlaying() {
  std::lock_guard lock(mutex_);
  // Starting again while the sound still runs adds no second entry.
  if (playingLocked()) return;
  const double now = platform::Clock::now();
  endTime_ = playbackEnd(now);
  current_ = journal_->add({soundData(), now, std::nullopt, volume(), numberOfLoops()});
}

void RecordingAudioPlayer::stopPlaying() {
  std::lock_guard lock(mutex_);
  // A sound that ran out by itself keeps an empty stopTime.
  if (playingLocked()) journal_->markStopped(*current_, platform::Clock::now());
  current_.reset();
}

bool RecordingAudioPlayer::isPlaying() const {
  std::lock_guard lock(mutex_);
  return playingLocked();
}

bool RecordingAudioPlayer::playingLocked() const {
  return current_ && platform::Clock::now() < endTime_;
}

}  // namespace devices
