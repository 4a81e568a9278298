/*
 * Passes capture calls on to the current WavFileMicrophone, which is silence at first and is
 * replaced by play.
 */
#include "programs/headless/ScenarioMicrophone.h"

namespace headless {

ScenarioMicrophone::ScenarioMicrophone() : source_(devices::WavFileMicrophone::silence()) {}

platform::Problem ScenarioMicrophone::play(const std::filesystem::path& wav) {
  auto file = std::make_shared<devices::WavFileMicrophone>(wav);
  if (platform::Problem opened = file->open(); opened.failed()) return opened;
  // Opened and started before the lock is taken, so the feed does not wait for the file. A failed
  // open has already returned, leaving the old source playing.
  file->beginDelivery();
  std::lock_guard lock(mutex_);
  source_ = std::move(file);
  return platform::Problem::none();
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
