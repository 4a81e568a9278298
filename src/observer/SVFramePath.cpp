/*
 * Takes a camera frame from its sample buffer to a picture that is composed later. The Frame from
 * admit owns the capture lock, so its lifetime is the frame's turn. look collects the ghost
 * pictures that finish moves out, and finish sets the time from which displayed measures.
 */
#include "observer/SVFramePath.h"

#include "kr/capture/KR_Frame.h"
#include "platform/exec/Clock.h"

std::optional<SVFramePath::Frame> SVFramePath::admit() {
  std::unique_lock admitted(_captureMutex, std::try_to_lock);
  if (!admitted.owns_lock()) return std::nullopt;
  // A std::mutex must be unlocked by the thread that locked it, so destroy the Frame on the thread
  // that called admit.
  return Frame(*this, std::move(admitted));
}

bool SVFramePath::Frame::begin(const platform::CaptureSampleBuffer& sampleBuffer) {
  started_ = platform::Clock::now();
  pixels_ = sampleBuffer.imageBuffer();
  return pixels_ != nullptr;
}

SVFramePath::Sight SVFramePath::Frame::look(SVGhostList& ghosts,
                                            const SVOrientationHistory& orientation,
                                            const std::function<void(const Sight&)>& whileLocked) {
  const int width = pixels_->width();
  const int height = pixels_->height();
  // The population's lock/unlock, held through a guard so nothing can leave it taken.
  std::unique_lock population(ghosts);
  Sight sight;
  for (const auto& ghost : ghosts.aList()) {
    orientation.place(*ghost);
    if (ghost->currentPos().isOut) continue;
    if (auto shape = ghost->transform(width, height)) {
      ghosts_.push_back(std::move(*shape));
      sight.ghost = ghost;
    }
  }
  // Swap and comparison use one atomic exchange: ghost A after A gives false, nothing after A
  // gives true.
  sight.changed = path_->_ghostInfo.exchange(sight.ghost) != sight.ghost;
  if (whileLocked) whileLocked(sight);
  return sight;
}

std::shared_ptr<const SVFramePicture> SVFramePath::Frame::finish() {
  // Moves the pixels and ghosts out, so finish can run once per frame.
  auto shown =
      std::make_shared<const SVFramePicture>(path_->steps_, std::move(pixels_), std::move(ghosts_));
  composited_ = platform::Clock::now();
  KR_Frame::addProcessTime(composited_ - started_);
  return shown;
}

void SVFramePath::Frame::displayed() {
  KR_Frame::addProcessTimeAffichage(platform::Clock::now() - composited_);
}
