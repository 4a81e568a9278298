/*
 * Reduces the reports of many streams to one log line per change of a flag that starts true, so a
 * first answered() logs nothing.
 */
#include "backends/qt/media/SoundServerWatch.h"

#include "platform/system/Log.h"

namespace qtbackend {

void SoundServerWatch::lost(const std::string& why) {
  const std::lock_guard lock(mutex_);
  if (!answering_) return;
  answering_ = false;
  // If the server has never answered, the warning says none answers; after at least one answer, it
  // says the server is gone.
  platform::Log::system(std::string(everAnswered_ ? "WARNING: the sound server is gone"
                                                  : "WARNING: no sound server answers") +
                        " (" + why + "): sound and microphone are off until one answers");
}

void SoundServerWatch::answered() {
  const std::lock_guard lock(mutex_);
  if (!answering_) platform::Log::system("sound server found: sound and microphone are back");
  answering_ = true;
  everAnswered_ = true;
}

bool SoundServerWatch::answering() const {
  const std::lock_guard lock(mutex_);
  return answering_;
}

}  // namespace qtbackend
