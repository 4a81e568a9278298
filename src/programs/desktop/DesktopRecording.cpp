#include "programs/desktop/DesktopRecording.h"

#include <cstdio>

#include "platform/exec/Clock.h"
#include "platform/system/Format.h"

namespace desktop {
namespace {

constexpr int kFramesPerSecond = 30;
constexpr int kSampleRate = 48000;
// Frames waiting for the encoder, at most: a few megabytes each at a large window's size.
constexpr std::size_t kWaitingFrames = 6;

}  // namespace

DesktopRecording::DesktopRecording(std::filesystem::path folder, Notify notify)
    : folder_(std::move(folder)), notify_(std::move(notify)) {}

DesktopRecording::~DesktopRecording() { finish(); }

void DesktopRecording::toggle() {
  if (since_) {
    stop(platform::Clock::now());
    return;
  }
  since_ = platform::Clock::now();
  tell("Recording into " + folder_.string() + " (V stops)", false);
}

void DesktopRecording::finish() {
  if (since_) stop(platform::Clock::now());
}

void DesktopRecording::frameShown(const video::VideoFrame& frame, double time) {
  if (!since_ || frame.empty()) return;
  if (!recorder_) {
    SessionRecorder::Setup setup;
    setup.format = {frame.width, frame.height, kFramesPerSecond, kSampleRate, true};
    setup.destination = folder_;
    setup.numbered = true;
    setup.dropWhenBehind = true;
    setup.waitingFrames = kWaitingFrames;
    std::string error;
    recorder_ = SessionRecorder::start(setup, *since_, &error);
    if (!recorder_) {
      since_.reset();
      tell("Cannot record a video: " + error, true);
      return;
    }
  }
  recorder_->frameShown(frame, time);
  if (recorder_->failure()) stop(time);
}

void DesktopRecording::stop(double time) {
  since_.reset();
  if (!recorder_) return;
  const auto outcome = recorder_->stop(time);
  recorder_.reset();
  if (outcome.file.empty()) {
    tell("The video was not saved: " + outcome.error, true);
    return;
  }
  if (!outcome.error.empty()) {
    tell(platform::format("Recording stopped after %.1f s: %s. What was written before is in %s",
                          {outcome.seconds, outcome.error, outcome.file.string()}),
         true);
    return;
  }
  std::string text =
      platform::format("Video saved: %s (%.1f s", {outcome.file.string(), outcome.seconds});
  if (outcome.dropped > 0) {
    text += platform::format(", %zu frames dropped: the encoder fell behind", {outcome.dropped});
  }
  tell(text + ")", false);
}

void DesktopRecording::tell(const std::string& text, bool problem) {
  std::fprintf(problem ? stderr : stdout, "umbrascope: %s\n", text.c_str());
  std::fflush(problem ? stderr : stdout);
  if (notify_) notify_(text);
}

}  // namespace desktop
