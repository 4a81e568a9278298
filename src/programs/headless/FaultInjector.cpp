/*
 * Turns a scenario's faults into calls on the camera wrapper and the platform, at once or through
 * the run loop. camera() has to come before start(), because the wrapper it makes is what a camera
 * fault unplugs.
 */
#include "programs/headless/FaultInjector.h"

#include <algorithm>
#include <fstream>

#include "platform/exec/Clock.h"
#include "platform/exec/RunLoop.h"

namespace headless {

FaultInjector::FaultInjector(std::vector<Scenario::Fault> faults, std::filesystem::path outDir,
                             EventLog& events)
    : faults_(std::move(faults)), outDir_(std::move(outDir)), events_(events) {}

FaultInjector::~FaultInjector() { *alive_ = false; }

std::shared_ptr<platform::CaptureDevice> FaultInjector::camera(
    std::shared_ptr<platform::CaptureDevice> camera) {
  const bool unplugs =
      std::any_of(faults_.begin(), faults_.end(), [](const Scenario::Fault& fault) {
        return fault.kind == Scenario::FaultKind::CameraUnplugged;
      });
  auto video = std::dynamic_pointer_cast<platform::CaptureVideoDevice>(camera);
  // Without such a fault, or when the device is not a video device, the camera is returned
  // unwrapped.
  if (!unplugs || !video) return camera;
  camera_ = std::make_shared<devices::UnpluggableCamera>(std::move(video));
  return camera_;
}

void FaultInjector::start(HeadlessPlatform& platform) {
  platform_ = &platform;
  const double origin = platform::Clock::now();
  // Expires with the injector, so a callback that fires later does not touch a destroyed `this`.
  std::weak_ptr<bool> alive = alive_;
  for (const auto& fault : faults_) {
    if (fault.t <= 0) {
      inject(fault.kind);
      continue;
    }
    // Delays count from one shared origin: with origin 2, a fault at 5 and the clock now at 2.5,
    // the wait is 4.5 seconds.
    platform::RunLoop::performAfter(std::max(0.0, origin + fault.t - platform::Clock::now()),
                                    [this, alive, kind = fault.kind] {
                                      if (alive.lock()) inject(kind);
                                    });
  }
}

void FaultInjector::inject(Scenario::FaultKind kind) {
  switch (kind) {
    case Scenario::FaultKind::CameraUnplugged:
      if (camera_) camera_->unplug();
      break;
    case Scenario::FaultKind::NoAudioOutput:
      platform_->loseAudioOutput();
      break;
    case Scenario::FaultKind::PicturesUnwritable:
      platform_->movePictures(unwritableFolder("Pictures"));
      break;
    case Scenario::FaultKind::DocumentsUnwritable:
      platform_->moveDocuments(unwritableFolder("Documents"));
      break;
  }
  // Logged after the break, at the time it took effect.
  events_.write("fault", {{"fault", Scenario::faultName(kind)}});
}

std::filesystem::path FaultInjector::unwritableFolder(const std::string& name) const {
  const auto blocker = outDir_ / "unwritable";
  // The temporary stream closes at the end of the statement, so the file exists before the path is
  // used. Both folders share this file, and writing it again leaves the same content.
  std::ofstream(blocker) << "A plain file, so that no folder can be made in it.\n";
  return blocker / name;
}

}  // namespace headless
