#include "platform/media/MediaPlayer.h"

#include <fstream>

#include "platform/Platform.h"
#include "platform/exec/Clock.h"
#include "platform/media/PlayedSounds.h"

namespace platform {
namespace {

// Whether the file begins as an MP3 does: an ID3 tag or the sync bits of an MPEG audio frame.
// A damaged file is refused here, where the caller can still say so, rather than failing
// later inside a backend's decoder.
bool beginsLikeMp3(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char head[3] = {};
  if (!in.read(head, sizeof head)) return false;
  const auto byte = [&](int i) { return static_cast<unsigned char>(head[i]); };
  if (byte(0) == 'I' && byte(1) == 'D' && byte(2) == '3') return true;
  return byte(0) == 0xFF && (byte(1) & 0xE0) == 0xE0;
}

}  // namespace

std::shared_ptr<MediaPlayer> MediaPlayer::create(const std::filesystem::path& file,
                                                 std::string* error) {
  std::error_code ec;
  const bool readable = std::filesystem::is_regular_file(file, ec) &&
                        std::filesystem::file_size(file, ec) > 0 && std::ifstream(file).good();
  if (!readable) {
    if (error) *error = "cannot read " + file.string();
    return nullptr;
  }
  if (!beginsLikeMp3(file)) {
    if (error) *error = file.string() + " is not an MP3 sound";
    return nullptr;
  }
  std::string why;
  auto player = Platform::current()->createMediaPlayer(file, &why);
  if (!player && why.empty()) player = std::make_shared<MediaPlayer>();
  if (!player) {
    if (error) *error = why;
    return nullptr;
  }
  player->file_ = file;
  return player;
}

MediaPlayer::~MediaPlayer() { PlayedSounds::current()->stopped(this); }

void MediaPlayer::setNumberOfLoops(int loops) {
  loops_ = loops;
  loopsChanged();
}

void MediaPlayer::setVolume(float volume) {
  volume_ = volume;
  volumeChanged();
  PlayedSounds::current()->volumeChanged(this, volume);
}

void MediaPlayer::play() {
  playing_ = true;
  startPlaying();
  PlayedSounds::current()->started(this, {nullptr, file_, Clock::now(), volume_, loops_});
}

void MediaPlayer::stop() {
  playing_ = false;
  stopPlaying();
  PlayedSounds::current()->stopped(this);
}

}  // namespace platform
