#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace qtbackend {

// Ctrl+C and SIGTERM end the program in every state. The first signal raises `quitRequested`,
// which the event loop polls to close the window the normal way; if the program has not ended
// within `grace` (the GUI thread may be stuck in a library call) it ends at once, and so does a
// second signal. Every other way of quitting (the window closed, Ctrl+Q) gets the same grace
// from shutdownBegun() on. The handlers only write to a pipe and a watcher thread keeps the time.
// One instance at a time; the destructor marks the end of the program's shutdown and puts back the
// default handlers.
class QuitOnSignal {
 public:
  explicit QuitOnSignal(std::chrono::milliseconds grace);
  ~QuitOnSignal();
  QuitOnSignal(const QuitOnSignal&) = delete;
  QuitOnSignal& operator=(const QuitOnSignal&) = delete;

  bool quitRequested() const { return quitRequested_; }
  // The event loop has ended: the rest of the shutdown has `grace` to finish.
  void shutdownBegun();

 private:
  void watch();

  std::chrono::milliseconds grace_;
  std::atomic<bool> quitRequested_{false};
  std::mutex mutex_;
  std::condition_variable ended_;
  bool ending_ = false;  // guarded by mutex_
  std::thread watcher_;
};

}  // namespace qtbackend
