/*
 * Checks that creating a player depends on a file's first bytes and not on its name, and that an
 * error text comes with each refusal and with no success.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/media/MediaPlayer.h"

namespace {

namespace fs = std::filesystem;
using platform::MediaPlayer;

class MediaPlayerTest : public ::testing::Test {
 protected:
  MediaPlayerTest()
      : dir_(fs::temp_directory_path() / ("media-player-test-" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
  }
  ~MediaPlayerTest() override { fs::remove_all(dir_); }

  fs::path write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return dir_ / name;
  }

  fs::path dir_;
};

TEST_F(MediaPlayerTest, PlaysWhatBeginsAsAnMp3AndRefusesTheRestWithAReason) {
  // An ID3 tag or a frame sync counts as the beginning of an MP3. The sync is eleven set bits,
  // 0xFF and the top three of 0xF3, so a lone 0xFF falls short.
  const std::vector<std::pair<fs::path, bool>> files = {
      {write("tagged.mp3", "ID3\x04 and the rest"), true},
      {write("frames.mp3", "\xFF\xF3\x80\xC4 and more frames"), true},
      {write("empty.mp3", ""), false},
      {write("wave.mp3", "RIFF....WAVEfmt "), false},
      {write("short.mp3", "\xFF"), false},
      {dir_ / "missing.mp3", false},
  };
  for (const auto& [file, playable] : files) {
    std::string error;
    auto player = MediaPlayer::create(file, &error);
    EXPECT_EQ(player != nullptr, playable) << file;
    EXPECT_EQ(error.empty(), playable) << file << ": " << error;
  }
}

}  // namespace
