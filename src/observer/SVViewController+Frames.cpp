/*
 * Connects the camera's output to the frame path and sends each frame's results to the main
 * thread. startCapture makes the "video" queue on which captureOutput is called. There a frame is
 * admitted, its ghosts looked up, its picture shown, and a requested snapshot taken last.
 */
#include "observer/SVViewController.h"
#include "platform/exec/RunLoop.h"
#include "platform/exec/SharedSelf.h"
#include "platform/exec/Threads.h"
#include "platform/system/AppEvents.h"
#include "platform/system/Log.h"

namespace {

// No ghost becomes JSON null, so the event log also shows when a ghost goes out of sight.
nlohmann::json ghostId(const std::shared_ptr<SVGhost>& ghost) {
  return ghost ? nlohmann::json(ghost->id()) : nlohmann::json(nullptr);
}

}  // namespace

void SVViewController::startCapture() {
  avCaptureVideoDataOutput = platform::CaptureVideoDataOutput::create();
  sampleBufferCallbackQueue = platform::DispatchQueue::serial("video");
  avCaptureVideoDataOutput->setSampleBufferDelegate(
      std::static_pointer_cast<platform::CaptureSampleBufferDelegate>(platform::sharedSelf(this)),
      sampleBufferCallbackQueue);
  avCaptureVideoDataOutput->setVideoSettings({static_cast<std::uint32_t>(_pixelFormat)});
  if (captureSession && captureSession->canAddOutput(avCaptureVideoDataOutput)) {
    captureSession->addOutput(avCaptureVideoDataOutput);
    auto connection = avCaptureVideoDataOutput->connectionWithMediaType(platform::MediaType::Video);
    if (connection && connection->isVideoOrientationSupported()) {
      connection->setVideoOrientation(_video_orientation);
    }
  } else {
    avCaptureVideoDataOutput.reset();
    platform::Log::system("ERROR: Capture video cannot be add to capture.");
  }
}

void SVViewController::captureOutput(
    platform::CaptureOutput&, const std::shared_ptr<platform::CaptureSampleBuffer>& sampleBuffer,
    platform::CaptureConnection&) {
  // A frame that finds the path busy (perhaps on the queue of an earlier showing) is dropped.
  auto frame = framePath_.admit();
  if (!frame) return;
  platform::Thread::setCurrentPriority(1.0);
  platform::Thread::setCurrentName("capture");
  // Returning destroys the frame, which releases the capture lock.
  if (!frame->begin(*sampleBuffer)) return;

  const auto weak = platform::weakSelf(this);
  // Posted and recorded with the population still locked: the list cannot drop the seen ghost
  // before its sighting is out.
  frame->look(*_ghostList, orientation_, [&weak](const SVFramePath::Sight& sight) {
    if (sight.ghost) {
      // Must not wait: the population lock is held here, and main could be blocked on that same
      // lock. The task's own pointer keeps the ghost alive until it runs.
      platform::RunLoop::performOnMain(
          [weak, seen = sight.ghost] {
            if (auto screen = weak.lock()) screen->setGhostInformation(seen);
          },
          platform::RunLoop::Wait::No);
    } else {
      platform::RunLoop::performOnMain(
          [weak] {
            if (auto screen = weak.lock()) screen->hideGhostInformation();
          },
          platform::RunLoop::Wait::No);
    }
    // Recorded on changes only: for A, A, none it logs A once and then null.
    if (sight.changed) platform::AppEvents::record("seen", {{"id", ghostId(sight.ghost)}});
  });

  const auto shown = frame->finish();
  // Waits for main, so that displayed measures the real display time. Main must therefore never
  // wait for this queue.
  platform::RunLoop::performOnMain(
      [weak, shown] {
        if (auto screen = weak.lock()) screen->imgView->setCoreImage(shown);
      },
      platform::RunLoop::Wait::UntilDone);
  platform::RunLoop::performOnMain(
      [weak] {
        if (auto screen = weak.lock()) screen->imgView->drawView();
      },
      platform::RunLoop::Wait::UntilDone);
  frame->displayed();
  platform::Thread::setCurrentName("capture out");
  frame.reset();  // lets the next frame in

  // Runs with the capture lock already free. image() returns the picture made for the window, or
  // makes it now if nobody has looked at it yet.
  if (takePicture()) pictureTook(shown->image());
}
