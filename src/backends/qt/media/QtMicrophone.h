#pragma once

#include <QAudioDevice>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/capture/CaptureAudioDevice.h"

namespace qtbackend {

// The machine's microphone through QAudioSource, recording mono 16-bit samples. Qt's audio
// objects belong to the GUI thread, so starting and stopping are posted there; what the
// source records waits in a buffer until the session's poll takes it in blocks of 1024 frames.
class QtMicrophone final : public platform::CaptureAudioDevice {
 public:
  static constexpr std::size_t kFramesPerBuffer = 1024;

  // The default audio input, or nullptr when the machine has none.
  static std::shared_ptr<QtMicrophone> defaultMicrophone();

  explicit QtMicrophone(QAudioDevice device);
  ~QtMicrophone() override;
  QtMicrophone(const QtMicrophone&) = delete;
  QtMicrophone& operator=(const QtMicrophone&) = delete;

  std::string localizedName() const override;
  // Picks a sample rate at which the device records mono 16-bit sound.
  platform::Problem open() override;
  double deliveryInterval() const override;
  void beginDelivery() override;
  void endDelivery() override;
  std::vector<std::shared_ptr<platform::CaptureSampleBuffer>> captureAudio() override;

 private:
  class Input;

  QAudioDevice device_;
  int sampleRate_ = 0;
  std::shared_ptr<Input> input_;
};

}  // namespace qtbackend
