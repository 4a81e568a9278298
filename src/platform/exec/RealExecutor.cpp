/*
 * Runs the app's work on real threads and measures time with the system's clocks. Main-thread
 * tasks wait in a queue ordered by due time until processDueTasks runs them, either from
 * runMainLoop or from an outside loop that uses nextDueTime and the wake handler. Each serial
 * queue has its own worker thread, while concurrent queues share a pool that grows on demand. All
 * these threads start in spawn, which records them in workers_ so that they can be joined once
 * finished.
 */
#include "platform/exec/RealExecutor.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <future>

#include "platform/exec/Clock.h"

namespace platform {
namespace {

// The full name of each thread, kept because the kernel's copy may be cut short.
thread_local std::string tCurrentName;

void nameThisThread(const std::string& name) {
  tCurrentName = name;
  // The kernel keeps at most 15 characters of a thread name.
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

// A serial queue is one worker thread draining a FIFO. The worker ends once the last handle
// of the queue is gone and the FIFO is empty, as a dispatch queue outlives its owner while
// work is still queued.
struct SerialQueueState {
  std::mutex mutex;  // guards the tasks and closed
  std::condition_variable wake;
  std::deque<Task> tasks;
  bool closed = false;
};

class RealSerialQueue : public TaskQueue {
 public:
  RealSerialQueue(std::string label, std::shared_ptr<SerialQueueState> state)
      : label_(std::move(label)), state_(std::move(state)) {}
  ~RealSerialQueue() override {
    std::lock_guard lock(state_->mutex);
    // Only marks the queue closed and does not wait, so the last handle may be dropped even by a
    // task running on the queue itself.
    state_->closed = true;
    state_->wake.notify_one();
  }
  RealSerialQueue(const RealSerialQueue&) = delete;
  RealSerialQueue& operator=(const RealSerialQueue&) = delete;

  void post(Task task) override {
    std::lock_guard lock(state_->mutex);
    state_->tasks.push_back(std::move(task));
    state_->wake.notify_one();
  }
  const std::string& label() const override { return label_; }

 private:
  std::string label_;
  std::shared_ptr<SerialQueueState> state_;
};

class RealConcurrentQueue : public TaskQueue {
 public:
  RealConcurrentQueue(RealExecutor& executor, std::string label)
      : executor_(executor), label_(std::move(label)) {}
  void post(Task task) override { executor_.runConcurrently(label_, std::move(task)); }
  const std::string& label() const override { return label_; }

 private:
  // A plain reference: the executor must outlive its concurrent queues.
  RealExecutor& executor_;
  std::string label_;
};

class RealThreadHandle : public ThreadHandle {
 public:
  explicit RealThreadHandle(std::shared_ptr<std::atomic<bool>> finished)
      : finished_(std::move(finished)) {}
  // Pairs with the release store in spawn, so a caller that sees true also sees everything the
  // thread body wrote.
  bool isFinished() const override { return finished_->load(std::memory_order_acquire); }

 private:
  std::shared_ptr<std::atomic<bool>> finished_;
};

}  // namespace

// The thread that constructs the executor counts as the main thread from then on.
RealExecutor::RealExecutor() : mainThread_(std::this_thread::get_id()) {}

RealExecutor::~RealExecutor() {
  closePool();
  std::list<Worker> remaining;
  {
    std::lock_guard lock(workersMutex_);
    // The list is taken out under the lock but joined without it, because a worker that is still
    // running may call spawn, which needs the same mutex.
    remaining.swap(workers_);
  }
  for (auto& worker : remaining) {
    if (worker.thread.joinable()) worker.thread.join();
  }
}

double RealExecutor::now() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double RealExecutor::absoluteNow() const {
  using namespace std::chrono;
  // Moves the epoch from 1970 to 2001: a system time of 978307260 seconds becomes 60.
  return duration<double>(system_clock::now().time_since_epoch()).count() - kReferenceDateOffset;
}

bool RealExecutor::isMainThread() const { return std::this_thread::get_id() == mainThread_; }

void RealExecutor::postMainAt(double due, Task task) {
  std::function<void()> wake;
  {
    std::lock_guard lock(mainMutex_);
    // The sequence number records posting order, which tells apart tasks with the same due time.
    mainTasks_.push(MainTask{due, sequence_++, std::move(task)});
    wake = wakeHandler_;
  }
  mainWake_.notify_all();
  // Called on a copy and outside the lock, so the handler may call back into the executor.
  if (wake) wake();
}

void RealExecutor::runOnMainAndWait(Task task) {
  // Waiting here on the main thread would block the very thread that has to run the task.
  if (isMainThread()) {
    task();
    return;
  }
  std::promise<void> done;
  auto finished = done.get_future();
  // Capturing locals by reference works because this function does not return before the task has
  // run.
  postMainAt(now(), [&task, &done] {
    task();
    done.set_value();
  });
  finished.wait();
}

std::shared_ptr<TaskQueue> RealExecutor::makeSerialQueue(const std::string& label) {
  auto state = std::make_shared<SerialQueueState>();
  spawn(
      label,
      [state] {
        for (;;) {
          // Declared outside the locked block, so the task runs and is destroyed with the mutex
          // free. A task may own the queue's last handle, whose destructor locks that mutex.
          Task task;
          {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return state->closed || !state->tasks.empty(); });
            // An empty FIFO after the wait means the queue was closed; tasks still queued at
            // closing are run first.
            if (state->tasks.empty()) return;
            task = std::move(state->tasks.front());
            state->tasks.pop_front();
          }
          task();
        }
      },
      std::make_shared<std::atomic<bool>>(false));
  return std::make_shared<RealSerialQueue>(label, state);
}

std::shared_ptr<TaskQueue> RealExecutor::makeConcurrentQueue(const std::string& label) {
  return std::make_shared<RealConcurrentQueue>(*this, label);
}

void RealExecutor::runConcurrently(const std::string& label, Task task) {
  {
    std::lock_guard lock(pool_.mutex);
    pool_.tasks.emplace_back(label, std::move(task));
    // An idle worker can take the task, or the pool is full and a busy worker will fetch it later.
    // Otherwise a new worker is counted under the lock, before its thread exists, so that
    // simultaneous posts cannot exceed the limit.
    if (pool_.idle > 0 || pool_.workers >= kMaxPoolWorkers) {
      pool_.wake.notify_one();
      return;
    }
    ++pool_.workers;
  }
  spawn(
      label, [this] { servePool(); }, std::make_shared<std::atomic<bool>>(false));
}

void RealExecutor::servePool() {
  for (;;) {
    std::pair<std::string, Task> next;
    {
      std::unique_lock lock(pool_.mutex);
      ++pool_.idle;
      // A worker without work for a second leaves the pool. After closePool it leaves as soon as
      // no task is queued, so queued tasks still run.
      pool_.wake.wait_for(lock, std::chrono::seconds(1),
                          [this] { return !pool_.tasks.empty() || pool_.closing; });
      --pool_.idle;
      if (pool_.tasks.empty()) {
        --pool_.workers;
        return;
      }
      next = std::move(pool_.tasks.front());
      pool_.tasks.pop_front();
    }
    // Workers serve every concurrent queue, so the thread takes the label of the queue whose task
    // comes next.
    nameThisThread(next.first);
    next.second();
  }
}

void RealExecutor::closePool() {
  std::lock_guard lock(pool_.mutex);
  pool_.closing = true;
  pool_.wake.notify_all();
}

std::shared_ptr<ThreadHandle> RealExecutor::startThread(const std::string& name, Task body) {
  auto finished = std::make_shared<std::atomic<bool>>(false);
  spawn(name, std::move(body), finished);
  return std::make_shared<RealThreadHandle>(finished);
}

void RealExecutor::spawn(const std::string& name, Task body,
                         const std::shared_ptr<std::atomic<bool>>& finished) {
  reapFinishedWorkers();
  std::lock_guard lock(workersMutex_);
  workers_.push_back(Worker{std::thread([name, body = std::move(body), finished] {
                              nameThisThread(name);
                              body();
                              // Set last, so joining a flagged thread hardly waits, and a thread
                              // that calls spawn from its own body never tries to join itself.
                              finished->store(true, std::memory_order_release);
                            }),
                            finished});
}

void RealExecutor::reapFinishedWorkers() {
  std::list<Worker> done;
  {
    std::lock_guard lock(workersMutex_);
    for (auto it = workers_.begin(); it != workers_.end();) {
      auto next = std::next(it);
      // Splicing moves the node to the other list, which is why the next iterator is taken
      // beforehand.
      if (it->finished->load(std::memory_order_acquire)) done.splice(done.end(), workers_, it);
      it = next;
    }
  }
  for (auto& worker : done) worker.thread.join();
}

void RealExecutor::setCurrentThreadName(const std::string& name) { nameThisThread(name); }

std::string RealExecutor::currentThreadName() const {
  if (!tCurrentName.empty()) return tCurrentName;
  return isMainThread() ? "main" : "";
}

std::size_t RealExecutor::processDueTasks() {
  std::size_t ran = 0;
  // The limit is fixed once, so a task that keeps reposting itself for a later time cannot hold
  // this loop forever.
  const double limit = now();
  for (;;) {
    Task task;
    {
      std::lock_guard lock(mainMutex_);
      if (mainTasks_.empty() || mainTasks_.top().due > limit) break;
      // top() gives only const access; moving the task out avoids a copy, leaves the due time and
      // sequence intact, and is followed at once by pop. The task then runs unlocked and may post
      // more.
      task = std::move(const_cast<MainTask&>(mainTasks_.top()).task);
      mainTasks_.pop();
    }
    task();
    ++ran;
  }
  return ran;
}

// Gives -1 when nothing is queued; otherwise a time on the now() clock, which may already have
// passed.
double RealExecutor::nextDueTime() const {
  std::lock_guard lock(mainMutex_);
  return mainTasks_.empty() ? -1.0 : mainTasks_.top().due;
}

void RealExecutor::setWakeHandler(std::function<void()> handler) {
  std::lock_guard lock(mainMutex_);
  wakeHandler_ = std::move(handler);
}

void RealExecutor::runMainLoop(const std::function<bool()>& stop) {
  while (!stop()) {
    processDueTasks();
    // The queue is examined under the same lock the wait releases, so a task posted after
    // processDueTasks is noticed. Waits are capped at 50 ms to ask stop again: a task due in 2 s
    // waits 0.05 s, one due in 0.02 s waits 0.02 s.
    std::unique_lock lock(mainMutex_);
    if (mainTasks_.empty()) {
      mainWake_.wait_for(lock, std::chrono::milliseconds(50));
    } else {
      const double wait = mainTasks_.top().due - now();
      if (wait > 0) mainWake_.wait_for(lock, std::chrono::duration<double>(std::min(wait, 0.05)));
    }
  }
}

void RealExecutor::joinBackgroundThreads() {
  closePool();
  for (;;) {
    // Main tasks must keep running here, since a background thread blocked in runOnMainAndWait
    // would otherwise never end. Serial queue handles must be released for their workers to
    // finish.
    processDueTasks();
    reapFinishedWorkers();
    {
      std::lock_guard lock(workersMutex_);
      if (workers_.empty()) return;
    }
    std::unique_lock lock(mainMutex_);
    // The end of a thread does not signal mainWake_, so the list is checked again every 5 ms or
    // sooner.
    mainWake_.wait_for(lock, std::chrono::milliseconds(5));
  }
}

}  // namespace platform
