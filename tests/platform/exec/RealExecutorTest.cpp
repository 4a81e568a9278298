/*
 * Runs the executor on real threads and checks order, mutual exclusion and the handover to the
 * main thread. The fixture installs a RealExecutor for each test, so the static calls on RunLoop,
 * DispatchQueue, Thread and Timer go to it. The thread that runs the test is the main thread, and
 * it performs posted main work while inside runMainLoop or joinBackgroundThreads. Tests enter one
 * of these before they read what other threads produced.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/exec/RealExecutor.h"
#include "platform/exec/RunLoop.h"
#include "platform/exec/Threads.h"
#include "platform/exec/Timer.h"

namespace {

using platform::RealExecutor;
using platform::RunLoop;

class RealExecutorTest : public ::testing::Test {
 protected:
  RealExecutorTest() : executor_(std::make_shared<RealExecutor>()), installed_(executor_) {}
  // The body runs before the members are destroyed, so background threads end while the executor
  // is still installed.
  ~RealExecutorTest() override { executor_->joinBackgroundThreads(); }

  std::shared_ptr<RealExecutor> executor_;
  // Declared after executor_, which it is built from, and therefore uninstalled before that
  // reference is released.
  platform::ScopedExecutor installed_;
};

TEST_F(RealExecutorTest, TasksPostedFromSeveralThreadsRunOnceInOrderPerPoster) {
  constexpr int kPosters = 4;
  constexpr int kTasks = 500;
  std::map<int, std::vector<int>> seen;  // touched on the main thread only
  std::atomic<int> ran{0};
  for (int p = 0; p < kPosters; ++p) {
    // p is captured by value because the loop changes it while the threads are starting.
    platform::Thread::detach("poster", [&, p] {
      for (int i = 0; i < kTasks; ++i) {
        RunLoop::performOnMain(
            [&, p, i] {
              EXPECT_TRUE(RunLoop::isMainThread());
              // Needs no lock: these tasks all run on the main thread. The count goes up after the
              // entry is stored, so a full count means complete lists.
              seen[p].push_back(i);
              ++ran;
            },
            platform::RunLoop::Wait::No);
      }
    });
  }
  // Returns once all 4 * 500 = 2000 tasks have run.
  executor_->runMainLoop([&] { return ran.load() == kPosters * kTasks; });
  for (int p = 0; p < kPosters; ++p) {
    ASSERT_EQ(seen[p].size(), static_cast<size_t>(kTasks));
    // Only the order within one poster is fixed; how the posters interleave is left open.
    for (int i = 0; i < kTasks; ++i) ASSERT_EQ(seen[p][i], i);
  }
}

TEST_F(RealExecutorTest, PerformOnMainAndWaitNeverDeadlocks) {
  // From the main thread it runs in place; from workers it waits for the main loop, even
  // while the main thread itself is waiting for those workers.
  int inPlace = 0;
  RunLoop::performOnMain([&] { ++inPlace; }, platform::RunLoop::Wait::UntilDone);
  EXPECT_EQ(inPlace, 1);

  std::atomic<int> done{0};
  int counter = 0;  // main thread only
  for (int w = 0; w < 3; ++w) {
    platform::Thread::detach("waiter", [&] {
      for (int i = 0; i < 100; ++i) {
        RunLoop::performOnMain(
            [&] {
              ++counter;
              RunLoop::performOnMain([&] { ++counter; },
                                     RunLoop::Wait::UntilDone);  // nested, in place
            },
            platform::RunLoop::Wait::UntilDone);
      }
      ++done;
    });
  }
  // The waiters are blocked on main work, so this join has to keep performing that work while it
  // waits for them.
  executor_->joinBackgroundThreads();
  EXPECT_EQ(done.load(), 3);
  // 3 threads, 100 rounds each and 2 increments a round, one of them nested, give 600.
  EXPECT_EQ(counter, 600);
}

TEST_F(RealExecutorTest, SerialQueueRunsTasksOneAtATimeInOrder) {
  auto queue = platform::DispatchQueue::serial("video");
  std::atomic<int> running{0};
  std::atomic<int> overlaps{0};
  std::vector<int> order;  // touched by the queue only, read after the join
  for (int i = 0; i < 2000; ++i) {
    queue->post([&, i] {
      // fetch_add returns the value from before, so anything but 0 means another task is still
      // between this line and the fetch_sub.
      if (running.fetch_add(1) != 0) ++overlaps;
      order.push_back(i);
      EXPECT_EQ(platform::Thread::currentName(), "video");
      running.fetch_sub(1);
    });
  }
  queue.reset();  // the queue drains before its thread ends
  executor_->joinBackgroundThreads();
  EXPECT_EQ(overlaps.load(), 0);
  ASSERT_EQ(order.size(), 2000u);
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(order[i], i);
}

TEST_F(RealExecutorTest, ConcurrentQueueAndThreadsAllRunUnderStress) {
  auto audio = platform::DispatchQueue::concurrent("spiritism_audio");
  std::atomic<int> total{0};
  std::mutex admitted;
  int guarded = 0;
  for (int i = 0; i < 200; ++i) {
    audio->post([&] {
      // Tasks of a concurrent queue may overlap, so the plain int needs the mutex, while the
      // atomic beside it would not.
      std::lock_guard lock(admitted);
      ++guarded;
      ++total;
    });
  }
  executor_->joinBackgroundThreads();
  EXPECT_EQ(total.load(), 200);
  EXPECT_EQ(guarded, 200);
}

TEST_F(RealExecutorTest, ConcurrentQueuesShareAFewWorkersThatStillRunTasksTogether) {
  auto queue = platform::DispatchQueue::concurrent("spiritism_audio");
  std::mutex mutex;  // guards the three below
  std::condition_variable changed;
  std::set<std::thread::id> threads;
  std::vector<std::string> names;
  int waiting = 0;
  bool met = false;
  // The first two tasks wait for each other: only tasks running side by side get past.
  for (int i = 0; i < 2; ++i) {
    queue->post([&] {
      std::unique_lock lock(mutex);
      ++waiting;
      changed.notify_all();
      // wait_for gives up the mutex while it waits, which lets the other task in to raise the
      // count to 2.
      met = changed.wait_for(lock, std::chrono::seconds(30), [&] { return waiting == 2; });
    });
  }
  for (int i = 0; i < 300; ++i) {
    queue->post([&] {
      std::lock_guard lock(mutex);
      threads.insert(std::this_thread::get_id());
      names.push_back(platform::Thread::currentName());
    });
  }
  executor_->joinBackgroundThreads();
  EXPECT_TRUE(met);
  ASSERT_EQ(names.size(), 300u);
  // 300 tasks on at most eight distinct threads: workers are reused, not started per task.
  EXPECT_LE(threads.size(), 8u);
  for (const auto& name : names) EXPECT_EQ(name, "spiritism_audio");
}

TEST_F(RealExecutorTest, TimerFiresOnTheMainLoop) {
  std::atomic<int> fired{0};
  auto timer = platform::Timer::scheduled(0.001, true, [&] {
    EXPECT_TRUE(RunLoop::isMainThread());
    ++fired;
  });
  // The timer repeats, so the condition and the check below ask for at least three firings.
  executor_->runMainLoop([&] { return fired.load() >= 3; });
  timer->invalidate();
  EXPECT_GE(fired.load(), 3);
}

}  // namespace
