/*
 * Raises real signals at qtbackend::QuitOnSignal: the first test does so in its own process and
 * polls the request, the second in death-test children, whose exit code and error output tell how
 * they ended.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <future>
#include <thread>

#include "backends/qt/window/QuitOnSignal.h"

namespace {

using namespace std::chrono_literals;

// Stands for a GUI thread stuck in a library call.
[[noreturn]] void blockForEver() {
  std::promise<void> never;
  never.get_future().wait();
  std::abort();
}

TEST(QuitOnSignalTest, TheFirstSignalAsksTheLoopToQuit) {
  const qtbackend::QuitOnSignal quit(10s);
  EXPECT_FALSE(quit.quitRequested());
  std::raise(SIGTERM);
  while (!quit.quitRequested()) std::this_thread::yield();
}

TEST(QuitOnSignalDeathTest, AStuckProgramEndsAfterItsGraceOrAtTheSecondSignal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const qtbackend::QuitOnSignal quit(0ms);
        std::raise(SIGINT);
        blockForEver();
      },
      testing::ExitedWithCode(128 + SIGINT), "still busy");
  // With an hour's grace the time can't run out here; the second SIGTERM has to end the child.
  EXPECT_EXIT(
      {
        const qtbackend::QuitOnSignal quit(1h);
        std::raise(SIGTERM);
        std::raise(SIGTERM);
        blockForEver();
      },
      testing::ExitedWithCode(128 + SIGTERM), "");
}

}  // namespace
