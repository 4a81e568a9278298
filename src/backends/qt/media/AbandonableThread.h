#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace qtbackend {

// A thread that may block for ever in a library call (a sound server that stopped answering).
// Asked to stop, it is waited for a short while, then left behind: it keeps what it uses, and
// the program ends without it.
class AbandonableThread {
 public:
  // What the body asks: whether to stop, and a pause that a stop cuts short.
  class Stop {
   public:
    bool requested() const;
    // Waits `pause` or until a stop is asked; answers whether one was.
    bool waitFor(std::chrono::milliseconds pause) const;

   private:
    friend class AbandonableThread;
    struct State {
      std::mutex mutex;  // guards both below
      std::condition_variable changed;
      bool stop = false;
      bool ended = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
  };

  AbandonableThread(std::function<void(const Stop&)> body, std::chrono::milliseconds patience);
  ~AbandonableThread();
  AbandonableThread(const AbandonableThread&) = delete;
  AbandonableThread& operator=(const AbandonableThread&) = delete;

 private:
  Stop stop_;
  std::chrono::milliseconds patience_;
  std::thread thread_;
};

}  // namespace qtbackend
