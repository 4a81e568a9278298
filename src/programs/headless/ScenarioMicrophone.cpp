/*
 * Passes every capture call on to one current WAV source, silence at first, which play() swaps
 * under the mutex.
 */
#include "programs/headless/ScenarioMicrophone.h"

namespace headless {

ScenarioMicrophone::ScenarioMicrophone() : source_(devices::WavFileMicrophone::silence()) {
  source_->open();
}

std::optional<std::string> ScenarioMicrophone::play(const std::filesystem::path& wav) {
  auto file = std::make_shared<devices::WavFileMicrophone>(wav);
  // Opening and starting the file before taking the lock keeps the feed from waiting on it, and a
  // file that fails to open leaves the current source in place.
  if (auto error = file->open()) return error;
  file->beginDelivery();
  std::lock_guard lock(mutex_);
  source_ = std::move(file);
  return std::nullopt;
}

double ScenarioMicrophone::deliveryInterval() const {
  std::lock_guard lock(mutex_);
  return source_->deliveryInterval();
}

void ScenarioMicrophone::beginDelivery() {
  std::lock_guard lock(mutex_);
  source_->beginDelivery();
}

std::vector<std::shared_ptr<platform::CaptureSampleBuffer>> ScenarioMicrophone::captureAudio() {
  std::lock_guard lock(mutex_);
  return source_->captureAudio();
}

}  // namespace headless
