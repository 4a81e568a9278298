#include "platform/capture/CaptureDevice.h"

#include <mutex>

namespace platform {
namespace {

std::mutex gFactoriesMutex;  // guards the two factories
CaptureDevice::Factory gVideoFactory;
CaptureDevice::Factory gAudioFactory;

CaptureDevice::Factory& factoryFor(MediaType type) {
  return type == MediaType::Video ? gVideoFactory : gAudioFactory;
}

}  // namespace

std::shared_ptr<CaptureDevice> CaptureDevice::defaultDevice(MediaType type) {
  Factory factory;
  {
    std::lock_guard lock(gFactoriesMutex);
    factory = factoryFor(type);
  }
  return factory ? factory() : nullptr;
}

void CaptureDevice::setFactory(MediaType type, Factory factory) {
  std::lock_guard lock(gFactoriesMutex);
  factoryFor(type) = std::move(factory);
}

}  // namespace platform
