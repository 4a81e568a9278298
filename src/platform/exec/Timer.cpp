#include "platform/exec/Timer.h"

#include <cmath>
#include <utility>

namespace platform {

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Task action) {
  auto timer = std::make_shared<Timer>(interval, repeats, std::move(action));
  timer->start_ = Executor::current().now();
  timer->scheduleNext();
  return timer;
}

Timer::Timer(double interval, bool repeats, Task action)
    : interval_(interval), repeats_(repeats), action_(std::move(action)) {}

void Timer::invalidate() {
  Task released;
  {
    std::lock_guard lock(actionMutex_);
    valid_.store(false, std::memory_order_release);
    released = std::move(action_);
    action_ = nullptr;
  }
  // `released` goes out of scope here, outside the lock: its captures may own this timer.
}

void Timer::scheduleNext() {
  Executor& executor = Executor::current();
  ++firings_;
  double due = start_ + static_cast<double>(firings_) * interval_;
  const double now = executor.now();
  if (repeats_ && due < now && interval_ > 0) {
    // A late main thread skips the missed firings instead of firing them back to back.
    firings_ = static_cast<std::uint64_t>(std::floor((now - start_) / interval_)) + 1;
    due = start_ + static_cast<double>(firings_) * interval_;
  }
  executor.postMainAt(due, [self = shared_from_this()] { self->fire(); });
}

void Timer::fire() {
  Task action;
  {
    std::lock_guard lock(actionMutex_);
    if (!isValid()) return;
    action = action_;
  }
  action();
  if (repeats_ && isValid()) {
    scheduleNext();
  } else if (!repeats_) {
    invalidate();
  }
}

}  // namespace platform
