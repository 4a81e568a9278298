#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/capture/CaptureAudioDevice.h"
#include "platform/system/WavFile.h"

namespace devices {

// A WAV file played as the microphone, at clock speed: buffers of 1024 frames at the file's
// rate and in its own format (a stereo or 24-bit file stays so), from the file's start each
// time delivery begins, then silence. With no file it is a silent microphone (mono, 16-bit,
// 44.1 kHz).
class WavFileMicrophone : public platform::CaptureAudioDevice {
 public:
  static constexpr std::size_t kFramesPerBuffer = 1024;

  explicit WavFileMicrophone(std::filesystem::path file);
  static std::shared_ptr<WavFileMicrophone> silence();

  std::string localizedName() const override { return name_; }
  platform::Problem open() override;
  double deliveryInterval() const override;
  void beginDelivery() override;
  std::vector<std::shared_ptr<platform::CaptureSampleBuffer>> captureAudio() override;

 private:
  WavFileMicrophone(platform::WavData sound, std::string name);
  std::shared_ptr<platform::CaptureSampleBuffer> bufferAt(std::size_t index) const;

  std::optional<std::filesystem::path> file_;
  std::string name_;
  std::optional<platform::WavData> sound_;
  double startTime_ = 0;
  std::size_t delivered_ = 0;
};

}  // namespace devices
