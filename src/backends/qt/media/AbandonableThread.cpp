/*
 * Runs a body on a thread that shares its stop and ended flags with its owner through one counted
 * state, so either side may outlive the other. The destructor sets stop, waits for ended up to the
 * patience, then joins or detaches.
 */
#include "backends/qt/media/AbandonableThread.h"

namespace qtbackend {

bool AbandonableThread::Stop::requested() const {
  const std::lock_guard lock(state_->mutex);
  return state_->stop;
}

bool AbandonableThread::Stop::waitFor(std::chrono::milliseconds pause) const {
  std::unique_lock lock(state_->mutex);
  return state_->changed.wait_for(lock, pause, [this] { return state_->stop; });
}

AbandonableThread::AbandonableThread(std::function<void(const Stop&)> body,
                                     std::chrono::milliseconds patience)
    : patience_(patience) {
  thread_ = std::thread([stop = stop_, body = std::move(body)] {
    body(stop);
    const std::lock_guard lock(stop.state_->mutex);
    stop.state_->ended = true;
    stop.state_->changed.notify_all();
  });
}

AbandonableThread::~AbandonableThread() {
  std::unique_lock lock(stop_.state_->mutex);
  stop_.state_->stop = true;
  stop_.state_->changed.notify_all();
  const bool ended =
      stop_.state_->changed.wait_for(lock, patience_, [this] { return stop_.state_->ended; });
  lock.unlock();
  if (ended) {
    thread_.join();
  } else {
    // The body may still be running after this, so it must own or share whatever it uses.
    thread_.detach();
  }
}

}  // namespace qtbackend
