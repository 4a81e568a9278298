#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "backends/devices/UnpluggableCamera.h"
#include "platform/capture/CaptureDevice.h"
#include "programs/headless/EventLog.h"
#include "programs/headless/HeadlessPlatform.h"
#include "programs/headless/Scenario.h"

namespace headless {

// Breaks what a scenario's faults name, at their times: the camera is unplugged, the audio
// output goes away, the Pictures or documents folder can no longer be written. Each fault is
// logged as a `fault` event when it strikes. Only scenario files reach it, so a desktop run
// never meets one by accident.
class FaultInjector {
 public:
  FaultInjector(std::vector<Scenario::Fault> faults, std::filesystem::path outDir,
                EventLog& events);
  ~FaultInjector();
  FaultInjector(const FaultInjector&) = delete;
  FaultInjector& operator=(const FaultInjector&) = delete;

  // The camera the run should use: this one, made unpluggable when a fault unplugs it.
  std::shared_ptr<platform::CaptureDevice> camera(std::shared_ptr<platform::CaptureDevice> camera);
  // Schedules every fault from the current virtual time on; those at time 0 strike at once.
  // The faults break `platform`, which must outlive the run.
  void start(HeadlessPlatform& platform);

 private:
  void inject(Scenario::FaultKind kind);
  // A folder no one can write, not even the superuser: its parent is a plain file.
  std::filesystem::path unwritableFolder(const std::string& name) const;

  std::vector<Scenario::Fault> faults_;
  std::filesystem::path outDir_;
  EventLog& events_;
  std::shared_ptr<devices::UnpluggableCamera> camera_;
  HeadlessPlatform* platform_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace headless
