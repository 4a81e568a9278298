#pragma once

#include <QAudioDevice>
#include <atomic>
#include <memory>

#include "platform/media/AudioPlayer.h"

namespace qtbackend {

// WAV sounds (speech) on the default audio output through QAudioSink, as 16-bit PCM.
//
// Qt's audio objects belong to the GUI thread, while speech is requested from background
// threads too; so every operation is posted to the GUI thread, always queued, which keeps
// them in the order they were made from any mix of threads: a stop made after a play (under
// the speech engine's lock) always comes after it.
class QtAudioPlayer final : public platform::AudioPlayer {
 public:
  // A player of the sound on `device`, or nullptr with the reason when the device is missing
  // or cannot play the sound's format.
  [[nodiscard]] static std::shared_ptr<platform::AudioPlayer> create(
      std::shared_ptr<const platform::WavData> sound, const QAudioDevice& device,
      std::string* error);

  QtAudioPlayer(std::shared_ptr<const platform::WavData> sound, const QAudioDevice& device);
  ~QtAudioPlayer() override;

  bool isPlaying() const override;

 protected:
  void startPlaying() override;
  void stopPlaying() override;
  void volumeChanged() override;

 private:
  class Output;

  // Set at once by play() and stop(), cleared by the GUI thread when the sound has run out.
  std::shared_ptr<std::atomic<bool>> playing_;
  std::shared_ptr<Output> output_;
};

}  // namespace qtbackend
