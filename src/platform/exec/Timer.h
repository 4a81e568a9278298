#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/exec/Executor.h"

namespace platform {

// A timer on the main run loop. A repeating timer fires at start + n x interval, so it keeps
// its schedule however long its action takes. The run loop holds the timer until it is
// invalidated (a one-shot timer invalidates itself after firing); invalidation releases the
// action and whatever it captured.
class Timer : public std::enable_shared_from_this<Timer> {
 public:
  static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Task action);

  // Safe from any thread; the action will not start after this returns.
  void invalidate();
  bool isValid() const { return valid_.load(std::memory_order_acquire); }

  Timer(double interval, bool repeats, Task action);

 private:
  void scheduleNext();
  void fire();

  const double interval_;
  const bool repeats_;
  double start_ = 0.0;
  std::uint64_t firings_ = 0;
  std::atomic<bool> valid_{true};
  std::mutex actionMutex_;  // guards action_, dropped when the timer is invalidated
  Task action_;
};

}  // namespace platform
