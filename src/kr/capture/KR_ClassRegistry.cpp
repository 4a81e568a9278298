/*
 * Keeps class descriptions in a map behind a lock. The first call of shared builds the registry
 * and enters the capture classes, so lookups need no set-up call.
 */
#include "kr/capture/KR_ClassRegistry.h"

#include "kr/capture/KR_CaptureAudioDataOutput.h"
#include "kr/capture/KR_CaptureVideoDataOutput.h"
#include "kr/capture/KR_CaptureViewController.h"
#include "kr/capture/KR_Frame.h"
#include "kr/capture/KR_Signal.h"

KR_ClassRegistry& KR_ClassRegistry::shared() {
  static KR_ClassRegistry registry;
  return registry;
}

KR_ClassRegistry::KR_ClassRegistry() {
  for (auto description : {KR_Frame::classDescription(), KR_Signal::classDescription(),
                           KR_CaptureVideoDataOutput::classDescription(),
                           KR_CaptureAudioDataOutput::classDescription(),
                           KR_CaptureViewController::classDescription()}) {
    registerClass(std::move(description));
  }
}

void KR_ClassRegistry::registerClass(KR_ClassDescription description) {
  std::lock_guard lock(mutex_);
  // The key is copied out first because the description holding it is moved in the next statement.
  std::string name = description.name;
  classes_.insert_or_assign(std::move(name), std::move(description));
}

const KR_ClassDescription* KR_ClassRegistry::classNamed(const std::string& name) const {
  std::lock_guard lock(mutex_);
  const auto found = classes_.find(name);
  // Map nodes stay in place when others are inserted, so the pointer remains valid after the lock
  // is released.
  return found == classes_.end() ? nullptr : &found->second;
}
