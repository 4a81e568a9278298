/*
 * Keeps the current plays in a map keyed by player address and passes starts, stops and volume
 * changes on to the listeners. Changes and their calls share one mutex, which is not recursive, so
 * a listener must not call back into this object. An entry lasts until its player is reported
 * stopped.
 */
#include "platform/media/PlayedSounds.h"

#include <algorithm>

#include "platform/Platform.h"
#include "platform/exec/Clock.h"

namespace platform {

PlayedSounds& Platform::playedSounds() { return playedSounds_.get(); }

std::shared_ptr<PlayedSounds> PlayedSounds::current() {
  return Platform::currentPart(&Platform::playedSounds);
}

void PlayedSounds::addListener(std::shared_ptr<SoundListener> listener) {
  std::lock_guard lock(mutex_);
  // Replayed under the lock that adds the listener, so no start falls between the two or is heard
  // twice.
  for (const auto& [player, sound] : playing_) listener->soundStarted(player, sound);
  listeners_.push_back(std::move(listener));
}

void PlayedSounds::removeListener(const std::shared_ptr<SoundListener>& listener) {
  std::lock_guard lock(mutex_);
  std::erase(listeners_, listener);
}

void PlayedSounds::started(const void* player, PlayedSound sound) {
  std::lock_guard lock(mutex_);
  for (const auto& listener : listeners_) listener->soundStarted(player, sound);
  playing_[player] = std::move(sound);
}

void PlayedSounds::stopped(const void* player) {
  std::lock_guard lock(mutex_);
  // An unknown player is no error: stop() followed by destruction tells listeners once.
  if (playing_.erase(player) == 0) return;
  const double now = Clock::now();
  for (const auto& listener : listeners_) listener->soundStopped(player, now);
}

void PlayedSounds::volumeChanged(const void* player, float volume) {
  std::lock_guard lock(mutex_);
  const auto found = playing_.find(player);
  // A volume set before playing reaches listeners with started() instead.
  if (found == playing_.end()) return;
  found->second.volume = volume;
  const double now = Clock::now();
  for (const auto& listener : listeners_) listener->volumeChanged(player, now, volume);
}

}  // namespace platform
