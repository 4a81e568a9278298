#pragma once

#include <cstdint>
#include <queue>
#include <string>
#include <vector>

#include "platform/exec/Executor.h"

namespace platform {

// One thread, a virtual clock. Every timer, queue task and thread body is an event ordered by
// (due time, posting order); time jumps straight to the next event. A run is therefore exact
// and repeatable, and ten virtual minutes pass in well under a second.
//
// Driving it is the caller's job (runFor / runUntil / runNext), from the thread that made it.
class SimulatedExecutor : public Executor {
 public:
  // `absoluteStart` is what absoluteNow() answers at virtual time 0.
  explicit SimulatedExecutor(double absoluteStart = 0.0);

  double now() const override { return now_; }
  double absoluteNow() const override { return absoluteStart_ + now_; }
  bool isMainThread() const override { return context_ == kMainContext; }
  void postMainAt(double due, Task task) override;
  void runOnMainAndWait(Task task) override;
  std::shared_ptr<TaskQueue> makeSerialQueue(const std::string& label) override;
  std::shared_ptr<TaskQueue> makeConcurrentQueue(const std::string& label) override;
  std::shared_ptr<ThreadHandle> startThread(const std::string& name, Task body) override;
  void setCurrentThreadName(const std::string& name) override { context_ = name; }
  std::string currentThreadName() const override { return context_; }

  // Runs every event due up to now + seconds, then leaves the clock there.
  void runFor(double seconds);
  // Runs every event due at or before `time`, then leaves the clock at `time`.
  void runUntil(double time);
  // Runs the next event, advancing the clock to it. False when nothing is pending.
  bool runNext();

  // Posts work in the name of a thread or queue (`context`), due at `due`.
  void post(double due, std::string context, Task task);

 private:
  static constexpr const char* kMainContext = "main";

  struct Event {
    double due;
    std::uint64_t sequence;
    std::string context;
    Task task;
  };
  struct Later {
    bool operator()(const Event& a, const Event& b) const {
      return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
    }
  };

  double absoluteStart_;
  double now_ = 0.0;
  std::uint64_t sequence_ = 0;
  std::string context_ = kMainContext;
  std::priority_queue<Event, std::vector<Event>, Later> events_;
};

}  // namespace platform
