#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <mutex>
#include <queue>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/exec/Executor.h"

namespace platform {

// OS threads and the steady clock. The thread that creates it is the main thread; its run
// loop is driven either by runMainLoop() (tests) or by a GUI toolkit that calls
// processDueTasks() whenever the wake handler asks it to.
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
  // Runs a concurrent queue's task on a worker of the pool, named after the queue.
  void runConcurrently(const std::string& label, Task task);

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

  // The concurrent queues' tasks go to a few workers started on demand, so a stream of short
  // tasks (a microphone buffer every 23 ms) does not start a thread each. A worker waits a
  // second for more work before it ends, and not at all once the executor winds down.
  struct WorkerPool {
    std::mutex mutex;  // guards everything below
    std::condition_variable wake;
    std::deque<std::pair<std::string, Task>> tasks;  // with the label of their queue
    std::size_t workers = 0;
    std::size_t idle = 0;
    bool closing = false;
  };
  static constexpr std::size_t kMaxPoolWorkers = 8;

  void spawn(const std::string& name, Task body,
             const std::shared_ptr<std::atomic<bool>>& finished);
  void reapFinishedWorkers();
  void servePool();
  void closePool();

  std::thread::id mainThread_;
  mutable std::mutex mainMutex_;  // guards the main tasks, their sequence and the wake handler
  std::condition_variable mainWake_;
  std::priority_queue<MainTask, std::vector<MainTask>, Later> mainTasks_;
  std::uint64_t sequence_ = 0;
  std::function<void()> wakeHandler_;

  std::mutex workersMutex_;  // guards workers_
  std::list<Worker> workers_;
  WorkerPool pool_;
};

}  // namespace platform
