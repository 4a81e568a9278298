#include "platform/exec/Executor.h"

#include <atomic>
#include <mutex>

#include "platform/exec/RealExecutor.h"

namespace platform {
namespace {

// The owning pointer changes only under the mutex; readers take the raw pointer, which is
// read on every clock query and so must stay cheap.
std::mutex gInstallMutex;
std::shared_ptr<Executor> gInstalled;
std::atomic<Executor*> gCurrent{nullptr};

void replace(std::shared_ptr<Executor> executor) {
  gCurrent.store(executor.get(), std::memory_order_release);
  gInstalled = std::move(executor);
}

}  // namespace

Executor& Executor::current() {
  if (Executor* executor = gCurrent.load(std::memory_order_acquire)) return *executor;
  std::lock_guard lock(gInstallMutex);
  if (!gInstalled) replace(std::make_shared<RealExecutor>());
  return *gInstalled;
}

void Executor::install(std::shared_ptr<Executor> executor) {
  std::lock_guard lock(gInstallMutex);
  replace(std::move(executor));
}

ScopedExecutor::ScopedExecutor(std::shared_ptr<Executor> executor) {
  std::lock_guard lock(gInstallMutex);
  previous_ = gInstalled;
  replace(std::move(executor));
}

ScopedExecutor::~ScopedExecutor() {
  std::lock_guard lock(gInstallMutex);
  replace(std::move(previous_));
}

}  // namespace platform
