#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "backends/qt/media/AbandonableThread.h"
#include "platform/capture/CaptureAudioDevice.h"

namespace qtbackend {

class SoundServerWatch;

// The sound server's default input, recording mono 16-bit samples on a thread of its own while
// something listens. What it records waits until the session's poll takes it in blocks of 1024
// frames. A server that goes away leaves the microphone disconnected until one answers again.
class PulseMicrophone final : public platform::CaptureAudioDevice {
 public:
  static constexpr std::size_t kFramesPerBuffer = 1024;
  static constexpr int kSampleRate = 44100;

  explicit PulseMicrophone(std::shared_ptr<SoundServerWatch> server);
  ~PulseMicrophone() override;
  PulseMicrophone(const PulseMicrophone&) = delete;
  PulseMicrophone& operator=(const PulseMicrophone&) = delete;

  std::string localizedName() const override { return "Sound server input"; }
  double deliveryInterval() const override;
  void beginDelivery() override;
  void endDelivery() override;
  bool isConnected() const override;
  std::vector<std::shared_ptr<platform::CaptureSampleBuffer>> captureAudio() override;

 private:
  // What the recording thread fills and the poll takes.
  struct Recorded {
    std::mutex mutex;  // guards blocks
    std::vector<std::vector<std::uint8_t>> blocks;
    std::atomic<bool> connected{true};
  };

  std::shared_ptr<SoundServerWatch> server_;
  std::shared_ptr<Recorded> recorded_ = std::make_shared<Recorded>();
  std::unique_ptr<AbandonableThread> thread_;  // while delivering
};

}  // namespace qtbackend
