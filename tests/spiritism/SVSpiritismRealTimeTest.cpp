#include <gtest/gtest.h>

#include <memory>

#include "platform/capture/CaptureAudioDataOutput.h"
#include "platform/capture/CaptureDevice.h"
#include "platform/exec/RealExecutor.h"
#include "platform/exec/Threads.h"
#include "spiritism/LoudnessMicrophone.h"
#include "spiritism/SVSpiritismViewController.h"
#include "support/FakePlatform.h"

namespace {

// On real threads (and under ThreadSanitizer): presses from several threads and buffers
// delivered at once on the concurrent "spiritism_audio" queue while the main loop draws.
TEST(SVSpiritismRealTimeTest, OnePressWinsAndConcurrentBuffersAreMeasuredOneAtATime) {
  auto executor = std::make_shared<platform::RealExecutor>();
  platform::ScopedExecutor installed(executor);
  testing_support::InstalledFakePlatform noMicrophone;
  auto screen = std::make_shared<SVSpiritismViewController>();
  screen->view();
  auto output = platform::CaptureAudioDataOutput::create();
  output->setSampleBufferDelegate(screen, platform::DispatchQueue::concurrent("spiritism_audio"));

  constexpr int kMicrophones = 4;
  constexpr int kBuffers = 20;
  for (int m = 0; m < kMicrophones; ++m) {
    platform::Thread::detach("microphone", [screen, output] {
      screen->pressRec(*screen->butRec);
      for (int i = 0; i < kBuffers; ++i) {
        output->receiveAudio(testing_support::LoudnessMicrophone::squareWave(8000, 0));
      }
    });
  }
  executor->joinBackgroundThreads();

  EXPECT_TRUE(screen->isRecording());
  const std::size_t levels = screen->levels().size();
  EXPECT_GE(levels, 1u);
  EXPECT_LE(levels, static_cast<std::size_t>(kMicrophones * kBuffers));
  for (double level : screen->levels()) EXPECT_DOUBLE_EQ(level, 0.8);
  screen->stopCapture();
  EXPECT_FALSE(screen->isRecording());
  EXPECT_EQ(screen->isAnalysingAnswer(), levels >= 2);
  // The analysis timer keeps the screen alive until the analysis ends; end it here.
  screen->stopAnalys();
}

}  // namespace
