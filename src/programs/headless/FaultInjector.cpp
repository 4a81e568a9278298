#include "programs/headless/FaultInjector.h"

#include <algorithm>
#include <fstream>

#include "kr/graph/ECDocuments.h"
#include "platform/exec/Clock.h"
#include "platform/exec/RunLoop.h"
#include "platform/media/AudioPlayer.h"
#include "platform/sharing/FolderPhotoAlbum.h"

namespace headless {

FaultInjector::FaultInjector(std::vector<Scenario::Fault> faults, std::filesystem::path outDir,
                             EventLog& events)
    : faults_(std::move(faults)), outDir_(std::move(outDir)), events_(events) {}

FaultInjector::~FaultInjector() {
  *alive_ = false;
  if (documentsMoved_) ECDocuments::setDirectory(std::nullopt);
}

std::shared_ptr<platform::CaptureDevice> FaultInjector::camera(
    std::shared_ptr<platform::CaptureDevice> camera) {
  const bool unplugs =
      std::any_of(faults_.begin(), faults_.end(), [](const Scenario::Fault& fault) {
        return fault.kind == Scenario::FaultKind::CameraUnplugged;
      });
  auto video = std::dynamic_pointer_cast<platform::CaptureVideoDevice>(camera);
  if (!unplugs || !video) return camera;
  camera_ = std::make_shared<devices::UnpluggableCamera>(std::move(video));
  return camera_;
}

void FaultInjector::start() {
  const double origin = platform::Clock::now();
  std::weak_ptr<bool> alive = alive_;
  for (const auto& fault : faults_) {
    if (fault.t <= 0) {
      inject(fault.kind);
      continue;
    }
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
      platform::AudioPlayer::setFactory(
          [](std::shared_ptr<const platform::WavData>, std::string* why) {
            if (why) *why = "no audio output device";
            return std::shared_ptr<platform::AudioPlayer>();
          });
      break;
    case Scenario::FaultKind::PicturesUnwritable:
      platform::PhotoAlbum::setFactory([folder = unwritableFolder("Pictures")](std::string*) {
        return std::make_shared<platform::FolderPhotoAlbum>(folder);
      });
      break;
    case Scenario::FaultKind::DocumentsUnwritable:
      ECDocuments::setDirectory(unwritableFolder("Documents"));
      documentsMoved_ = true;
      break;
  }
  events_.write("fault", {{"fault", Scenario::faultName(kind)}});
}

std::filesystem::path FaultInjector::unwritableFolder(const std::string& name) const {
  const auto blocker = outDir_ / "unwritable";
  std::ofstream(blocker) << "A plain file, so that no folder can be made in it.\n";
  return blocker / name;
}

}  // namespace headless
