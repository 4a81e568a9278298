#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

using Task = std::function<void()>;

// A stream of tasks that run one at a time, in the order they were posted.
class TaskQueue {
 public:
  virtual ~TaskQueue() = default;
  virtual void post(Task task) = 0;
  virtual const std::string& label() const = 0;
};

// Handle of one background thread body; lets a caller tell whether it has ended.
class ThreadHandle {
 public:
  virtual ~ThreadHandle() = default;
  virtual bool isFinished() const = 0;
};

// Where every piece of work of the app runs and what time it is. Two implementations stand
// behind it: the real one (OS threads, steady clock) and the simulated one (one thread, a
// virtual clock), so that screens and timers behave the same in the window and in tests.
class Executor {
 public:
  virtual ~Executor() = default;

  // Monotonic seconds, the media clock of the app.
  virtual double now() const = 0;
  // Seconds since 2001-01-01 00:00 UTC.
  virtual double absoluteNow() const = 0;

  virtual bool isMainThread() const = 0;
  // Runs the task on the main run loop once the monotonic clock has reached `due`.
  // Tasks with the same due time run in the order they were posted.
  virtual void postMainAt(double due, Task task) = 0;
  // Runs the task on the main run loop and returns once it has run. From the main thread the
  // task runs in place.
  virtual void runOnMainAndWait(Task task) = 0;

  virtual std::shared_ptr<TaskQueue> makeSerialQueue(const std::string& label) = 0;
  // Tasks of a concurrent queue may run at the same time as each other.
  virtual std::shared_ptr<TaskQueue> makeConcurrentQueue(const std::string& label) = 0;
  virtual std::shared_ptr<ThreadHandle> startThread(const std::string& name, Task body) = 0;

  // Names the thread running the current task (shown by debuggers and in logs).
  virtual void setCurrentThreadName(const std::string& name) = 0;
  virtual std::string currentThreadName() const = 0;

  // The executor every layer uses. Installed by the program or a test; a real executor
  // owned by the calling thread is created on first use otherwise.
  static Executor& current();
  static void install(std::shared_ptr<Executor> executor);
};

// Installs an executor for the life of a scope (tests) and restores the previous one.
class ScopedExecutor {
 public:
  explicit ScopedExecutor(std::shared_ptr<Executor> executor);
  ~ScopedExecutor();
  ScopedExecutor(const ScopedExecutor&) = delete;
  ScopedExecutor& operator=(const ScopedExecutor&) = delete;

 private:
  std::shared_ptr<Executor> previous_;
};

}  // namespace platform
