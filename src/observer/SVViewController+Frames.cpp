#include "kr/capture/KR_Frame.h"
#include "observer/SVFrameChain.h"
#include "observer/SVViewController.h"
#include "platform/exec/Clock.h"
#include "platform/exec/RunLoop.h"
#include "platform/exec/Threads.h"
#include "platform/system/AppEvents.h"
#include "platform/system/Log.h"

namespace {

nlohmann::json ghostId(const std::shared_ptr<SVGhost>& ghost) {
  return ghost ? nlohmann::json(ghost->id()) : nlohmann::json(nullptr);
}

// The picture steps' buffers, one set per capture thread: a thread runs one frame at a time,
// and a queue's frames find their buffers warm.
SVFrameChain& frameChain() {
  thread_local SVFrameChain chain;
  return chain;
}

}  // namespace

void SVViewController::startCapture() {
  avCaptureVideoDataOutput = platform::CaptureVideoDataOutput::create();
  sampleBufferCallbackQueue = platform::DispatchQueue::serial("video");
  avCaptureVideoDataOutput->setSampleBufferDelegate(
      std::static_pointer_cast<platform::CaptureSampleBufferDelegate>(self()),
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
  // A frame that finds the chain busy (perhaps on the queue of an earlier showing) is dropped.
  std::unique_lock admitted(_captureMutex, std::try_to_lock);
  if (!admitted.owns_lock()) return;
  platform::Thread::setCurrentPriority(1.0);
  platform::Thread::setCurrentName("capture");
  const double started = platform::Clock::now();

  const auto& pixels = sampleBuffer->imageBuffer();
  if (!pixels) return;
  SVFrameChain& picture = frameChain();
  picture.begin(*pixels);
  const int width = pixels->width();
  const int height = pixels->height();

  // The population's lock/unlock, held through a guard so nothing can leave it taken.
  std::unique_lock population(*_ghostList);
  std::shared_ptr<SVGhost> seen;
  for (const auto& ghost : _ghostList->aList()) {
    ghost->setGravX(gravity_x, gravity_y, gravity_z, magneticHeading, ArrayLock);
    if (ghost->currentPos().isOut) continue;
    if (auto shape = ghost->transform(width, height)) {
      picture.merge(*shape);
      seen = ghost;
    }
  }
  const auto previous = _ghostInfo.exchange(seen);
  std::weak_ptr<SVViewController> weak = weakSelf();
  if (seen) {
    platform::RunLoop::performOnMain(
        [weak, seen] {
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
  if (previous != seen) platform::AppEvents::record("seen", {{"id", ghostId(seen)}});
  population.unlock();

  // Grey, then bloom, on one channel: everything after the composite is the same on R, G and B.
  const auto shown = picture.finish();
  const double composited = platform::Clock::now();
  KR_Frame::addProcessTime(composited - started);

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
  KR_Frame::addProcessTimeAffichage(platform::Clock::now() - composited);
  platform::Thread::setCurrentName("capture out");
  admitted.unlock();

  if (takePicture()) pictureTook(shown);
}
