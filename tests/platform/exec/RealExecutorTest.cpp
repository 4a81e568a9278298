#include <gtest/gtest.h>

#include <atomic>
#include <map>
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
  ~RealExecutorTest() override { executor_->joinBackgroundThreads(); }

  std::shared_ptr<RealExecutor> executor_;
  platform::ScopedExecutor installed_;
};

TEST_F(RealExecutorTest, TasksPostedFromSeveralThreadsRunOnceInOrderPerPoster) {
  constexpr int kPosters = 4;
  constexpr int kTasks = 500;
  std::map<int, std::vector<int>> seen;  // touched on the main thread only
  std::atomic<int> ran{0};
  for (int p = 0; p < kPosters; ++p) {
    platform::Thread::detach("poster", [&, p] {
      for (int i = 0; i < kTasks; ++i) {
        RunLoop::performOnMain(
            [&, p, i] {
              EXPECT_TRUE(RunLoop::isMainThread());
              seen[p].push_back(i);
              ++ran;
            },
            false);
      }
    });
  }
  executor_->runMainLoop([&] { return ran.load() == kPosters * kTasks; });
  for (int p = 0; p < kPosters; ++p) {
    ASSERT_EQ(seen[p].size(), static_cast<size_t>(kTasks));
    for (int i = 0; i < kTasks; ++i) ASSERT_EQ(seen[p][i], i);
  }
}

TEST_F(RealExecutorTest, PerformOnMainAndWaitNeverDeadlocks) {
  // From the main thread it runs in place; from workers it waits for the main loop, even
  // while the main thread itself is waiting for those workers.
  int inPlace = 0;
  RunLoop::performOnMain([&] { ++inPlace; }, true);
  EXPECT_EQ(inPlace, 1);

  std::atomic<int> done{0};
  int counter = 0;  // main thread only
  for (int w = 0; w < 3; ++w) {
    platform::Thread::detach("waiter", [&] {
      for (int i = 0; i < 100; ++i) {
        RunLoop::performOnMain(
            [&] {
              ++counter;
              RunLoop::performOnMain([&] { ++counter; }, true);  // nested, in place
            },
            true);
      }
      ++done;
    });
  }
  executor_->joinBackgroundThreads();
  EXPECT_EQ(done.load(), 3);
  EXPECT_EQ(counter, 600);
}

TEST_F(RealExecutorTest, SerialQueueRunsTasksOneAtATimeInOrder) {
  auto queue = platform::DispatchQueue::serial("video");
  std::atomic<int> running{0};
  std::atomic<int> overlaps{0};
  std::vector<int> order;  // touched by the queue only, read after the join
  for (int i = 0; i < 2000; ++i) {
    queue->post([&, i] {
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
      std::lock_guard lock(admitted);
      ++guarded;
      ++total;
    });
  }
  executor_->joinBackgroundThreads();
  EXPECT_EQ(total.load(), 200);
  EXPECT_EQ(guarded, 200);
}

TEST_F(RealExecutorTest, TimerFiresOnTheMainLoop) {
  std::atomic<int> fired{0};
  auto timer = platform::Timer::scheduled(0.001, true, [&] {
    EXPECT_TRUE(RunLoop::isMainThread());
    ++fired;
  });
  executor_->runMainLoop([&] { return fired.load() >= 3; });
  timer->invalidate();
  EXPECT_GE(fired.load(), 3);
}

}  // namespace
