/*
 * Checks that virtual time goes straight from one due moment to the next and that timers, queues,
 * threads and posted work run in a repeatable order. runUntil takes an absolute time, counted from
 * zero at the start of a test, and performs what is due up to and including it. Callbacks read
 * their due moment from Clock::now, which is why times can be compared exactly here.
 */
#include <string>
#include <vector>

#include "platform/exec/Clock.h"
#include "platform/exec/Random.h"
#include "platform/exec/RunLoop.h"
#include "platform/exec/Threads.h"
#include "platform/exec/Timer.h"
#include "support/SimulatedTime.h"

namespace {

using platform::Clock;
using platform::RunLoop;
using platform::Timer;
using testing_support::SimulatedTimeTest;

class SimulatedExecutorTest : public SimulatedTimeTest {};

TEST_F(SimulatedExecutorTest, RepeatingTimerFiresExactlyOnItsSchedule) {
  std::vector<double> firings;
  auto timer = Timer::scheduled(0.33, true, [&] { firings.push_back(Clock::now()); });
  // The 30th firing is due at 9.9 s and the 31st at 10.23 s, so the margin takes in just thirty.
  runUntil(0.33 * 30 + 0.001);
  ASSERT_EQ(firings.size(), 30u);
  // Exact equality asks for due times worked out as n * 0.33; adding 0.33 up step by step could
  // drift by rounding.
  for (int n = 1; n <= 30; ++n) EXPECT_EQ(firings[n - 1], n * 0.33) << "firing " << n;
  timer->invalidate();
}

TEST_F(SimulatedExecutorTest, OneShotTimerReArmedFromItsCallbackKeepsItsSchedule) {
  std::vector<double> firings;
  std::shared_ptr<Timer> timer;
  std::function<void()> arm = [&] {
    timer = Timer::scheduled(1.5, false, [&] {
      firings.push_back(Clock::now());
      EXPECT_TRUE(RunLoop::isMainThread());
      // arm replaces the timer while the old one's action is still running. The size is tested
      // after the push, so the fourth firing is the last.
      if (firings.size() < 4) arm();
    });
  };
  arm();
  runUntil(100);
  EXPECT_EQ(firings, (std::vector<double>{1.5, 3.0, 4.5, 6.0}));
  EXPECT_FALSE(timer->isValid());
}

TEST_F(SimulatedExecutorTest, InvalidatedTimerNeverFiresAndReleasesItsAction) {
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  int fired = 0;
  // The action holds its own copy of token, which is the only one left after the reset below.
  auto timer = Timer::scheduled(0.05, true, [&fired, token] { ++fired; });
  token.reset();
  // Takes in the firings at 0.05 and 0.10 s but not the one due at 0.15 s.
  runUntil(0.12);
  timer->invalidate();
  // The timer object is still held here, so it is invalidate itself that lets go of the action.
  EXPECT_TRUE(watch.expired());
  runUntil(10);
  EXPECT_EQ(fired, 2);
  EXPECT_FALSE(timer->isValid());
}

TEST_F(SimulatedExecutorTest, QueueTaskWaitingOnMainSeesTheMainWorkDone) {
  auto queue = platform::DispatchQueue::serial("video");
  std::vector<std::string> trace;
  queue->post([&] {
    EXPECT_FALSE(RunLoop::isMainThread());
    EXPECT_EQ(platform::Thread::currentName(), "video");
    bool done = false;
    RunLoop::performOnMain(
        [&] {
          EXPECT_TRUE(RunLoop::isMainThread());
          done = true;
          trace.push_back("main");
        },
        platform::RunLoop::Wait::UntilDone);
    // The queue task stops until the main work is done and then carries on under its own thread
    // name.
    EXPECT_TRUE(done);
    EXPECT_EQ(platform::Thread::currentName(), "video");
    trace.push_back("queue resumed");
  });
  runUntil(1);
  EXPECT_EQ(trace, (std::vector<std::string>{"main", "queue resumed"}));
}

TEST_F(SimulatedExecutorTest, DelayedPerformsRunInDueThenPostingOrder) {
  std::vector<int> order;
  RunLoop::performAfter(2.0, [&] { order.push_back(3); });
  RunLoop::performAfter(1.0, [&] { order.push_back(1); });
  RunLoop::performAfter(1.0, [&] { order.push_back(2); });
  // Posted last but due at once, so it runs before the delayed ones. The two due at 1.0 s keep
  // their posting order.
  RunLoop::performOnMain([&] { order.push_back(0); }, platform::RunLoop::Wait::No);
  runUntil(1.5);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(now(), 1.5);
  runUntil(2.0);
  EXPECT_EQ(order.back(), 3);
}

TEST_F(SimulatedExecutorTest, ThreadHandleReportsTheEndOfItsBody) {
  int ran = 0;
  auto handle = platform::Thread::detach("worker", [&] { ++ran; });
  EXPECT_FALSE(handle->isFinished());
  // No time passes, yet a thread that was already detached gets to run its body.
  runUntil(0);
  EXPECT_TRUE(handle->isFinished());
  EXPECT_EQ(ran, 1);
}

// A mixed workload of timers, queues, threads and draws from the random source; the trace
// must come out the same, byte for byte, on every run.
std::string mixedWorkloadTrace() {
  // Its own executor and a fixed seed make each call start from time zero with the same random
  // draws.
  auto executor = std::make_shared<platform::SimulatedExecutor>();
  platform::ScopedExecutor installed(executor);
  platform::Random::seed(42);
  std::string trace;
  // Each entry also draws a number, so two callbacks that change places alter the trace even when
  // they share a moment.
  auto note = [&](const std::string& who) {
    trace += who + "@" + std::to_string(Clock::now()) + ":" +
             std::to_string(platform::Random::next() % 1000) + " ";
  };
  auto queue = platform::DispatchQueue::serial("video");
  auto fast = Timer::scheduled(1.0 / 30, true, [&] { queue->post([&] { note("frame"); }); });
  auto slow = Timer::scheduled(0.33, true, [&] {
    note("tick");
    platform::Thread::detach("speech", [&] { note("speech"); });
  });
  std::shared_ptr<Timer> oneShot;
  std::function<void()> arm = [&] {
    oneShot = Timer::scheduled(0.5 + platform::Random::uniform(), false, [&] {
      note("word");
      arm();
    });
  };
  arm();
  executor->runUntil(20);
  fast->invalidate();
  slow->invalidate();
  oneShot->invalidate();
  return trace;
}

TEST(SimulatedExecutorRepeatability, SameWorkloadGivesTheSameTrace) {
  const std::string first = mixedWorkloadTrace();
  // Guards against two traces that are equal because hardly anything ran.
  EXPECT_GT(first.size(), 1000u);
  EXPECT_EQ(first, mixedWorkloadTrace());
}

TEST_F(SimulatedExecutorTest, TenVirtualMinutesOfAFrameTimerNeverWaitForTheWallClock) {
  int frames = 0;
  auto timer = Timer::scheduled(1.0 / 30, true, [&] { ++frames; });
  // 600 s * 30 = 18000 firings; the extra millisecond is far shorter than the 1/30 s to the next
  // one.
  runUntil(600.001);
  timer->invalidate();
  EXPECT_EQ(frames, 18000);
  EXPECT_EQ(now(), 600.001);
}

}  // namespace
