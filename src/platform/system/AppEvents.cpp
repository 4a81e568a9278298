#include "platform/system/AppEvents.h"

#include <mutex>

namespace platform {
namespace {

std::mutex gMutex;
AppEvents::Recorder gRecorder;

}  // namespace

void AppEvents::record(const std::string& event, const nlohmann::json& fields,
                       const std::shared_ptr<const Image>& picture) {
  Recorder recorder;
  {
    std::lock_guard lock(gMutex);
    recorder = gRecorder;
  }
  if (recorder) recorder(event, fields, picture);
}

bool AppEvents::isRecording() {
  std::lock_guard lock(gMutex);
  return static_cast<bool>(gRecorder);
}

void AppEvents::setRecorder(Recorder recorder) {
  std::lock_guard lock(gMutex);
  gRecorder = std::move(recorder);
}

}  // namespace platform
