#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

#include "platform/exec/Executor.h"

namespace platform {

// OS threads and the steady clock. The thread that creates it is the main thread; its run
// loop is driven either by runMainLoop() (tests, the headless program in real time) or by a
// GUI toolkit that calls processDueTasks() whenever the wake handler asks it to.
class RealExecutor : public Executor {
 public:
  RealExecutor();
  ~RealExecutor() override;
  RealExecutor(const RealExecutor&) = delete;
  RealExecutor& operator=(const RealExecutor&) = delete;

  double now() const override;
  double absoluteNow() const override;
  bool isMainThread() const override;
  void postMainAt(double due, Task task) override;
  void runOnMainAndWait(Task task) override;
  std::shared_ptr<TaskQueue> makeSerialQueue(const std::string& label) override;
  std::shared_ptr<TaskQueue> makeConcurrentQueue(const std::string& label) override;
  std::shared_ptr<ThreadHandle> startThread(const std::string& name, Task body) override;
  void setCurrentThreadName(const std::string& name) override;
  std::string currentThreadName() const override;

  // Main thread only: runs every main task that is due now. Returns how many ran.
  std::size_t processDueTasks();
  // Due time of the earliest pending main task, or a negative value when there is none.
  double nextDueTime() const;
  // Called from any thread whenever a main task is posted, so that an event loop that sleeps
  // can wake up and call processDueTasks().
  void setWakeHandler(std::function<void()> handler);
  // Main thread only: runs main tasks until `stop` answers true (checked after each batch).
  void runMainLoop(const std::function<bool()>& stop);
  // Main thread only: waits for every background thread to end, still serving main tasks so
  // that a thread waiting on the main thread can finish.
  void joinBackgroundThreads();

 private:
  struct MainTask {
    double due;
    std::uint64_t sequence;
    Task task;
  };
  struct Later {
    bool operator()(const MainTask& a, const MainTask& b) const {
      return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
    }
  };
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };

  void spawn(const std::string& name, Task body, std::shared_ptr<std::atomic<bool>> finished);
  void reapFinishedWorkers();

  std::thread::id mainThread_;
  mutable std::mutex mainMutex_;
  std::condition_variable mainWake_;
  std::priority_queue<MainTask, std::vector<MainTask>, Later> mainTasks_;
  std::uint64_t sequence_ = 0;
  std::function<void()> wakeHandler_;

  std::mutex workersMutex_;
  std::list<Worker> workers_;
};

}  // namespace platform
