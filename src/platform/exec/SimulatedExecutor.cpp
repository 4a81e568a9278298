/*
 * Turns queue posts, main-thread tasks and thread bodies into events of one heap, all by way of
 * post(). Only runOnMainAndWait() runs its task at once; the rest waits until the caller drives
 * runNext(), directly or through runUntil() and runFor(). While an event runs, context_ holds the
 * name it was posted under, and isMainThread() answers from that.
 */
#include "platform/exec/SimulatedExecutor.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

class SimulatedQueue : public TaskQueue {
 public:
  SimulatedQueue(SimulatedExecutor& executor, std::string label)
      : executor_(executor), label_(std::move(label)) {}
  void post(Task task) override { executor_.post(executor_.now(), label_, std::move(task)); }
  const std::string& label() const override { return label_; }

 private:
  // Not owned: the executor must outlive its queues.
  SimulatedExecutor& executor_;
  std::string label_;
};

class SimulatedThread : public ThreadHandle {
 public:
  bool isFinished() const override { return finished; }
  bool finished = false;
};

// Restores the running context when work done in the name of another one returns.
class ContextSwitch {
 public:
  ContextSwitch(std::string& slot, std::string context) : slot_(slot), saved_(slot) {
    slot_ = std::move(context);
  }
  ~ContextSwitch() { slot_ = std::move(saved_); }
  ContextSwitch(const ContextSwitch&) = delete;
  ContextSwitch& operator=(const ContextSwitch&) = delete;

 private:
  std::string& slot_;
  std::string saved_;
};

}  // namespace

SimulatedExecutor::SimulatedExecutor(double absoluteStart) : absoluteStart_(absoluteStart) {}

// A due time in the past becomes now, behind the events already queued for now: at time 5, a task
// due at 3 is stored as due at 5 with the next sequence number.
void SimulatedExecutor::post(double due, std::string context, Task task) {
  events_.push(Event{std::max(due, now_), sequence_++, std::move(context), std::move(task)});
}

void SimulatedExecutor::postMainAt(double due, Task task) {
  post(due, kMainContext, std::move(task));
}

void SimulatedExecutor::runOnMainAndWait(Task task) {
  // Only one thread exists, so the main work runs in place, in the main context.
  ContextSwitch onMain(context_, kMainContext);
  task();
}

std::shared_ptr<TaskQueue> SimulatedExecutor::makeSerialQueue(const std::string& label) {
  return std::make_shared<SimulatedQueue>(*this, label);
}

// Same as a serial queue: with one thread, tasks run one at a time in order.
std::shared_ptr<TaskQueue> SimulatedExecutor::makeConcurrentQueue(const std::string& label) {
  return std::make_shared<SimulatedQueue>(*this, label);
}

std::shared_ptr<ThreadHandle> SimulatedExecutor::startThread(const std::string& name, Task body) {
  auto handle = std::make_shared<SimulatedThread>();
  // The event shares the handle, so the flag can still be set after the caller drops its copy.
  post(now_, name, [handle, body = std::move(body)] {
    body();
    handle->finished = true;
  });
  return handle;
}

bool SimulatedExecutor::runNext() {
  if (events_.empty()) return false;
  // Move the event out before running it: the task may post new events.
  Event event = std::move(const_cast<Event&>(events_.top()));
  // The move leaves due and sequence intact, the only fields the heap compares while popping.
  events_.pop();
  now_ = std::max(now_, event.due);
  ContextSwitch running(context_, std::move(event.context));
  event.task();
  return true;
}

// Events that the tasks themselves post within the window run in the same call.
void SimulatedExecutor::runUntil(double time) {
  while (!events_.empty() && events_.top().due <= time) runNext();
  now_ = std::max(now_, time);
}

void SimulatedExecutor::runFor(double seconds) { runUntil(now_ + seconds); }

}  // namespace platform
