#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "backends/devices/WavFileMicrophone.h"
#include "platform/system/Problem.h"

namespace headless {

// The headless microphone: silence until a scenario plays a WAV file into it, then that file
// at clock speed, then silence again. The capture session keeps the one device throughout,
// as a real microphone stays attached while the user speaks into it.
class ScenarioMicrophone : public platform::CaptureAudioDevice {
 public:
  ScenarioMicrophone();

  // Starts playing the file now, or answers why it cannot be read.
  platform::Problem play(const std::filesystem::path& wav);

  std::string localizedName() const override { return "Scenario microphone"; }
  double deliveryInterval() const override;
  void beginDelivery() override;
  std::vector<std::shared_ptr<platform::CaptureSampleBuffer>> captureAudio() override;

 private:
  mutable std::mutex mutex_;  // guards source_: played from the main thread, read on the feed
  std::shared_ptr<devices::WavFileMicrophone> source_;
};

}  // namespace headless
