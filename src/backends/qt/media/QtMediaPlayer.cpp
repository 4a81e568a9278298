/*
 * Drives a QMediaPlayer and its QAudioOutput from the hooks of platform::MediaPlayer, logging
 * playback errors rather than returning them.
 */
#include "backends/qt/media/QtMediaPlayer.h"

#include <QUrl>

#include "platform/system/Log.h"

namespace qtbackend {

QtMediaPlayer::QtMediaPlayer(const std::filesystem::path& file)
    : output_(std::make_unique<QAudioOutput>()), player_(std::make_unique<QMediaPlayer>()) {
  // The player does not own the output; output_ is declared first, so it outlives the player.
  player_->setAudioOutput(output_.get());
  player_->setSource(QUrl::fromLocalFile(QString::fromStdString(file.string())));
  QObject::connect(player_.get(), &QMediaPlayer::errorOccurred,
                   [](QMediaPlayer::Error, const QString& message) {
                     platform::Log::system("WARNING: melody cannot play: " + message.toStdString());
                   });
}

void QtMediaPlayer::loopsChanged() {
  const int loops = numberOfLoops();
  // Qt counts total plays, numberOfLoops() the repeats: 0 becomes 1, 2 becomes 3, and a negative
  // count plays on.
  player_->setLoops(loops < 0 ? QMediaPlayer::Infinite : loops + 1);
}

void QtMediaPlayer::volumeChanged() { output_->setVolume(volume()); }

void QtMediaPlayer::startPlaying() { player_->play(); }

void QtMediaPlayer::stopPlaying() { player_->stop(); }

}  // namespace qtbackend
