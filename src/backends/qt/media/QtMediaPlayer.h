#pragma once

#include <QAudioOutput>
#include <QMediaPlayer>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/media/MediaPlayer.h"

namespace qtbackend {

// The splash melody on QtMultimedia, streamed from its file, looping as asked.
class QtMediaPlayer : public platform::MediaPlayer {
 public:
  explicit QtMediaPlayer(const std::filesystem::path& file);

 protected:
  void loopsChanged() override;
  void volumeChanged() override;
  void startPlaying() override;
  void stopPlaying() override;

 private:
  std::unique_ptr<QAudioOutput> output_;
  std::unique_ptr<QMediaPlayer> player_;
};

}  // namespace qtbackend
