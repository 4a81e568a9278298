/*
 * Writes short synthetic movies to a temporary folder and reads them back with a separate probe
 * and decoder, so the file itself is judged and not only the writer's answers. Most tests share
 * one path: open the writer, add pictures by frame number with a thirtieth of a second of sound
 * each, then finish. The remaining tests make the writer fail, through a bad path, a wrong picture
 * size or a full disk, and look for the reason in the error text.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "backends/video/MovieWriter.h"
#include "backends/video/SoundDecoding.h"
#include "support/MovieProbe.h"
#include "support/TemporaryFolder.h"

namespace {

using testing_support::frameAt;
using testing_support::probeMovie;
using video::MovieFormat;
using video::MovieWriter;

// Samples per second, for the tones made here as well as the movies' sound.
constexpr int kRate = 48000;

// A flat picture of one colour, in the window's pixel order (B, G, R, X).
video::VideoFrame flat(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  auto pixels = std::make_shared<std::vector<std::uint8_t>>(std::size_t(width) * height * 4);
  for (std::size_t i = 0; i < pixels->size(); i += 4) {
    (*pixels)[i] = b;
    (*pixels)[i + 1] = g;
    (*pixels)[i + 2] = r;
  }
  // Taken before the move below, which leaves `pixels` empty. The returned pointer shares
  // ownership of the whole vector while pointing at its first byte, so the pixels live as long as
  // the frame.
  const std::uint8_t* data = pixels->data();
  return {width, height, std::size_t(width) * 4,
          std::shared_ptr<const std::uint8_t>(std::move(pixels), data)};
}

// Each call starts at phase zero. A thirtieth of a second is 1600 samples, or 14.67 periods of 440
// Hz, so repeated pieces do not join smoothly; that is good enough for measuring a level.
std::vector<float> tone(double seconds, double level) {
  std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<float>(level * std::sin(2 * M_PI * 440.0 * i / kRate));
  }
  return samples;
}

// Writes `seconds` of movie of `format`: red then blue pictures (drawn at another size than the
// movie's), and a tone; frames 10 to 19 are missing, the red picture stays on screen meanwhile.
bool writeMovie(MovieWriter& writer, const MovieFormat& format, double seconds,
                std::string* error) {
  // Pictures have to be made at the format's picture size, which can be smaller than its nominal
  // size.
  const auto picture = [&](const video::VideoFrame& frame) {
    return video::YuvPicture::of(frame, format.pictureWidth(), format.pictureHeight());
  };
  const auto red = picture(flat(300, 500, 230, 20, 20));
  const auto blue = picture(flat(300, 500, 20, 20, 230));
  const auto sound = tone(1.0 / 30, 0.5);
  for (int i = 0; i < static_cast<int>(seconds * 30); ++i) {
    // The gap shows only in the frame numbers, which jump from 9 to 20. Sound is still added for
    // each missing frame, or it would run ten frames short of the pictures.
    if (i >= 10 && i < 20) {
      if (!writer.addSound(sound.data(), sound.size(), error)) return false;
      continue;
    }
    // With 2 seconds, frames 30 to 59 are blue; with 1 second the loop ends at 29 and the movie is
    // red throughout.
    if (!writer.addPicture(i < 30 ? red : blue, i, error) ||
        !writer.addSound(sound.data(), sound.size(), error)) {
      return false;
    }
  }
  return writer.finish(error);
}

TEST(MovieWriterTest, WritesH264AndAacAt30FramesASecondThatPlayBack) {
  testing_support::TemporaryFolder folder;
  const auto file = folder.path() / "movie.mp4";
  std::string error;
  const MovieFormat format{160, 284, 30, kRate};
  auto writer = MovieWriter::open(file, format, &error);
  ASSERT_TRUE(writer) << error;
  ASSERT_TRUE(writeMovie(*writer, format, 2.0, &error)) << error;

  const auto info = probeMovie(file);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->videoCodec, "h264");
  EXPECT_EQ(info->audioCodec, "aac");
  EXPECT_DOUBLE_EQ(info->framesPerSecond, 30);
  EXPECT_EQ(info->width, 160);
  EXPECT_EQ(info->height, 284);
  EXPECT_NEAR(info->duration, 2.0, 1.0 / 30);
  // Red during the missing frames, blue from the second second.
  const auto held = frameAt(file, 15.0 / 30, 1, 1);
  // Frame 15 lies inside the gap and 1.5 s is frame 45, well into the blue. The colour bounds
  // below are loose because conversion and compression shift the values.
  const auto later = frameAt(file, 1.5, 1, 1);
  ASSERT_TRUE(held && later);
  EXPECT_GT(held->pixels[0], 180);
  EXPECT_LT(held->pixels[2], 70);
  EXPECT_GT(later->pixels[2], 180);
  EXPECT_LT(later->pixels[0], 70);

  std::string decodeError;
  const auto sound = video::decodeSoundFile(file, kRate, &decodeError);
  ASSERT_TRUE(sound) << decodeError;
  // The tone's level (RMS of a 0.5 sine: -9 dB) comes back.
  EXPECT_NEAR(testing_support::decibels(*sound, kRate / 2, kRate), -9.0, 1.5);
}

TEST(MovieWriterTest, TheSameFramesAndSoundGiveTheSameBytes) {
  testing_support::TemporaryFolder folder;
  std::string bytes[2];
  for (auto& written : bytes) {
    // Both rounds use the same name, and the file is removed after each, so neither the path nor a
    // leftover file can make a difference.
    const auto file = folder.path() / "same.mp4";
    std::string error;
    const MovieFormat format{96, 160, 30, kRate};
    auto writer = MovieWriter::open(file, format, &error);
    ASSERT_TRUE(writer) << error;
    ASSERT_TRUE(writeMovie(*writer, format, 1.0, &error)) << error;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    written = read.str();
    std::filesystem::remove(file);
  }
  // Two empty reads would be equal as well, so the comparison means something only if there are
  // bytes.
  EXPECT_FALSE(bytes[0].empty());
  EXPECT_EQ(bytes[0], bytes[1]);
}

TEST(MovieWriterTest, AWebpPreviewIsAnAnimationWithoutSound) {
  testing_support::TemporaryFolder folder;
  const auto file = folder.path() / "preview.webp";
  std::string error;
  const MovieFormat format{96, 160, 30, kRate};
  auto writer = MovieWriter::open(file, format, &error);
  ASSERT_TRUE(writer) << error;
  EXPECT_FALSE(writer->hasSound());
  // The shared helper still adds sound here, so the writer has to accept it without an error even
  // though the preview has none.
  ASSERT_TRUE(writeMovie(*writer, format, 1.0, &error)) << error;
  std::ifstream in(file, std::ios::binary);
  // A RIFF file opens with four letters, a four-byte size and the format's four letters; the size
  // in between is not checked.
  std::string head(12, '\0');
  in.read(head.data(), 12);
  EXPECT_EQ(head.substr(0, 4), "RIFF");
  EXPECT_EQ(head.substr(8, 4), "WEBP");
}

TEST(MovieWriterTest, AFolderThatCannotBeWrittenIsRefusedWithTheReason) {
  testing_support::TemporaryFolder folder;
  // A regular file stands where a folder is needed, so opening fails whatever the user's
  // permissions.
  std::ofstream(folder.path() / "file") << "not a folder";
  std::string error;
  EXPECT_FALSE(MovieWriter::open(folder.path() / "file" / "movie.mp4", MovieFormat{}, &error));
  EXPECT_NE(error.find("movie.mp4"), std::string::npos) << error;
}

// The writer takes pictures of the movie's size, an odd side one pixel shorter; another size
// stops the movie with the reason.
TEST(MovieWriterTest, APictureOfAnotherSizeThanTheMoviesIsRefused) {
  testing_support::TemporaryFolder folder;
  std::string error;
  // Both sides are odd, so the movie's pictures are 96 by 160.
  const MovieFormat format{97, 161, 30, kRate};
  auto writer = MovieWriter::open(folder.path() / "sized.mp4", format, &error);
  ASSERT_TRUE(writer) << error;
  const auto frame = flat(97, 161, 10, 200, 10);
  EXPECT_TRUE(writer->addPicture(video::YuvPicture::of(frame, 96, 160), 0, &error)) << error;
  EXPECT_FALSE(writer->addPicture(video::YuvPicture::of(frame, 98, 160), 1, &error));
  EXPECT_NE(error.find("98x160"), std::string::npos) << error;
  // The right size again, yet still refused: after one failure the writer stays stopped.
  EXPECT_FALSE(writer->addPicture(video::YuvPicture::of(frame, 96, 160), 2, &error));
}

// A disk that fills up mid-way (a file size limit stands in for it): the writer says so, and
// what it wrote before still plays.
TEST(MovieWriterTest, AFullDiskStopsTheMovieWithAMessageAndWhatWasWrittenPlays) {
  testing_support::TemporaryFolder folder;
  const auto file = folder.path() / "full.mp4";
  std::string error;
  auto writer = MovieWriter::open(file, MovieFormat{320, 568, 30, kRate}, &error);
  ASSERT_TRUE(writer) << error;
  // Noise does not compress: every frame weighs.
  std::vector<std::uint8_t> noise(320 * 568 * 4);
  // A fixed start makes the noise the same on every run. The state carries on from frame to frame,
  // so pictures differ, and the top byte is used because the low bits of such a generator repeat
  // quickly.
  std::uint32_t state = 1;
  const auto noisy = [&] {
    for (auto& byte : noise) {
      state = state * 1664525u + 1013904223u;
      byte = static_cast<std::uint8_t>(state >> 24);
    }
    // `noise` owns the bytes, so the deleter does nothing.
    return video::YuvPicture::of(
        {320, 568, 320 * 4, std::shared_ptr<const std::uint8_t>(noise.data(), [](auto*) {})}, 320,
        568);
  };
  const auto sound = tone(1.0 / 30, 0.5);
  const auto add = [&](int frame) {
    return writer->addPicture(noisy(), frame, &error) &&
           writer->addSound(sound.data(), sound.size(), &error);
  };
  // The first fragments (two seconds each) are written while the disk has room.
  int frame = 0;
  // 100 frames are 3.3 seconds, past the end of the first two-second fragment.
  for (; frame < 100; ++frame) ASSERT_TRUE(add(frame)) << error;
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  // By default this signal ends the process when a write passes the limit; ignored, the write
  // fails with an error that the writer can report.
  const auto previous = signal(SIGXFSZ, SIG_IGN);
  rlimit limited = before;
  // Leaves 20 KiB beyond what is on disk now. Only the soft limit is lowered, so it can be raised
  // again without privileges.
  limited.rlim_cur = std::filesystem::file_size(file) + 20 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  bool failed = false;
  for (; frame < 300 && !failed; ++frame) failed = !add(frame);
  // Finishes while the limit still holds. The results are kept and checked only after the limit
  // and signal handler are restored, since both apply to the whole test process.
  const bool finished = writer->finish(&error);
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, previous);
  EXPECT_TRUE(failed);
  EXPECT_FALSE(finished);
  EXPECT_NE(error.find("full.mp4"), std::string::npos) << error;
  const auto info = probeMovie(file);
  ASSERT_TRUE(info);
  EXPECT_GT(info->framesDecoded, 0);
}

}  // namespace
