#include "programs/desktop/DesktopRecording.h"

#include <malloc.h>

#include <cstdio>

#include "platform/exec/Clock.h"
#include "platform/media/PlayedSounds.h"
#include "platform/system/Bundle.h"
#include "platform/system/Format.h"

namespace desktop {
namespace {

constexpr int kFramesPerSecond = 30;
constexpr int kSampleRate = 48000;
// Frames waiting for the encoder, at most: a few megabytes each at a large window's size.
constexpr std::size_t kWaitingFrames = 6;

std::string text(const std::string& key) { return platform::Bundle::main().localizedText(key); }

// While recording, window-sized frames are freed by the encoder's thread: served by the system
// apart from the heap, they go back to it when freed rather than into heaps that only grow over
// a long session. Otherwise the heap serves them: a fresh mapping for every camera frame and
// picture costs the system a few percent of a core in zeroed pages.
void allocateLargeApart(bool apart) {
  constexpr int kApart = 256 * 1024;
  constexpr int kFromHeap = 32 * 1024 * 1024;  // glibc's own largest threshold
  mallopt(M_MMAP_THRESHOLD, apart ? kApart : kFromHeap);
}

}  // namespace

DesktopRecording::DesktopRecording(std::filesystem::path folder, Notify notify, Observe observe)
    : folder_(std::move(folder)), notify_(std::move(notify)), observe_(std::move(observe)) {}

DesktopRecording::~DesktopRecording() { finish(); }

void DesktopRecording::toggle() {
  if (since_) {
    stop(platform::Clock::now());
    return;
  }
  since_ = platform::Clock::now();
  observe_(true, {});
  tell(platform::format(text("video_recording_into"), {folder_.string()}), false);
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
    allocateLargeApart(true);
    recorder_ = SessionRecorder::start(setup, *since_, &error);
    if (!recorder_) {
      allocateLargeApart(false);
      since_.reset();
      tell(platform::format(text("video_cannot_record"), {error}), true);
      return;
    }
    recorder_->hear(platform::PlayedSounds::current());
  }
  recorder_->frameShown(frame, time);
  if (recorder_->problem().failed()) stop(time);
}

void DesktopRecording::stop(double time) {
  since_.reset();
  if (!recorder_) {
    observe_(false, {});
    return;
  }
  const auto outcome = recorder_->stop(time);
  recorder_.reset();
  observe_(false, outcome.file);
  allocateLargeApart(false);
  if (outcome.file.empty()) {
    tell(platform::format(text("video_not_saved"), {outcome.error}), true);
    return;
  }
  const std::string seconds = platform::Bundle::main().localizedDecimal(outcome.seconds, 1);
  if (!outcome.error.empty()) {
    tell(platform::format(text("video_cut_short"), {seconds, outcome.error, outcome.file.string()}),
         true);
  } else if (outcome.dropped > 0) {
    tell(platform::format(text("video_dropped"), {outcome.file.string(), seconds, outcome.dropped}),
         false);
  } else {
    tell(platform::format(text("video_saved"), {outcome.file.string(), seconds}), false);
  }
}

void DesktopRecording::tell(const std::string& text, bool problem) {
  std::fprintf(problem ? stderr : stdout, "umbrascope: %s\n", text.c_str());
  std::fflush(problem ? stderr : stdout);
  if (notify_) notify_(text);
}

}  // namespace desktop
