#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>

#include "backends/qt/media/AbandonableThread.h"

namespace {

using qtbackend::AbandonableThread;

TEST(AbandonableThreadTest, AStopCutsThePauseShortAndTheThreadIsJoined) {
  auto paused = std::make_shared<std::atomic<int>>(0);
  {
    const AbandonableThread thread(
        [paused](const AbandonableThread::Stop& stop) {
          while (!stop.waitFor(std::chrono::hours(1))) ++*paused;
        },
        std::chrono::hours(1));
  }
  // Joined, or the destructor would not have returned within the hour's patience.
  EXPECT_EQ(*paused, 0) << "no pause ran its full length";
}

// A body stuck in a call that does not return (a hung sound server) costs its thread only.
TEST(AbandonableThreadTest, ABodyThatNeverReturnsIsLeftBehindWithWhatItHolds) {
  auto release = std::make_shared<std::promise<void>>();
  auto held = std::make_shared<int>(7);
  auto done = std::make_shared<std::promise<int>>();
  auto result = done->get_future();
  {
    const AbandonableThread thread(
        [stuck = release->get_future().share(), held, done](const AbandonableThread::Stop&) {
          stuck.wait();
          done->set_value(*held);
        },
        std::chrono::milliseconds(1));
  }
  held.reset();
  release->set_value();
  EXPECT_EQ(result.get(), 7);
}

}  // namespace
