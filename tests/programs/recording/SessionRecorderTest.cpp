#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backends/video/SoundDecoding.h"
#include "platform/media/PlayedSounds.h"
#include "programs/recording/InterruptedRecordings.h"
#include "programs/recording/SessionRecorder.h"
#include "support/MovieProbe.h"
#include "support/SimulatedTime.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

// A picture of its own pixels, as each drawn frame is.
video::VideoFrame picture(std::uint8_t grey, int width = 64, int height = 112) {
  auto pixels = std::make_shared<std::vector<std::uint8_t>>(std::size_t(width) * height * 4, grey);
  const std::uint8_t* data = pixels->data();
  return {width, height, std::size_t(width) * 4,
          std::shared_ptr<const std::uint8_t>(std::move(pixels), data)};
}

std::shared_ptr<const platform::WavData> loud(double seconds) {
  platform::WavData wav;
  wav.sampleRate = 16000;
  wav.channels = 1;
  wav.bitsPerSample = 16;
  wav.data.resize(static_cast<std::size_t>(seconds * 16000) * 2);
  for (std::size_t i = 0; i < wav.data.size(); i += 2) {
    const std::int16_t value = (i / 2) % 40 < 20 ? 20000 : -20000;
    std::memcpy(&wav.data[i], &value, 2);
  }
  return std::make_shared<const platform::WavData>(std::move(wav));
}

class SessionRecorderTest : public testing_support::SimulatedTimeTest {
 protected:
  SessionRecorder::Setup setup(bool numbered = true) const {
    SessionRecorder::Setup made;
    made.format = {64, 112, 30, 48000};
    made.destination = numbered ? folder_.path() : folder_.path() / "run.mp4";
    made.numbered = numbered;
    return made;
  }

  testing_support::TemporaryFolder folder_;
};

// Frames come when the window draws them, not on the movie's beat; the movie still has one
// picture a frame of the session's time, and what was played while it recorded.
TEST_F(SessionRecorderTest, RecordsTheSessionsTimeAndSoundIntoNumberedMovies) {
  runFor(5);
  std::string error;
  auto recorder = SessionRecorder::start(setup(), now(), &error);
  ASSERT_TRUE(recorder) << error;
  const auto sounds = std::make_shared<platform::PlayedSounds>();
  recorder->hear(sounds);
  int speaker = 0;
  for (int i = 0; i < 60; ++i) {
    recorder->frameShown(picture(static_cast<std::uint8_t>(i * 4)), now());
    if (i == 30) sounds->started(&speaker, {loud(0.5), {}, now(), 1, 0});
    runFor(i % 2 == 0 ? 0.02 : 0.05);  // an uneven beat
  }
  const auto outcome = recorder->stop(now());
  sounds->stopped(&speaker);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.file, folder_.path() / "Umbrascope_0001.mp4");
  EXPECT_NEAR(outcome.seconds, 2.1, 1.0 / 30);
  const auto info = testing_support::probeMovie(outcome.file);
  ASSERT_TRUE(info);
  EXPECT_NEAR(info->duration, 2.1, 1.0 / 30);
  std::string decodeError;
  const auto sound = video::decodeSoundFile(outcome.file, 48000, &decodeError);
  ASSERT_TRUE(sound) << decodeError;
  // Silence, then the sound from the 31st frame's time (1.05 s) for half a second.
  EXPECT_LT(testing_support::decibels(*sound, 4800, 40000), -60);
  EXPECT_GT(testing_support::decibels(*sound, 52000, 70000), -10);

  // A second movie takes the next name; nothing hidden is left beside them.
  auto second = SessionRecorder::start(setup(), now(), &error);
  ASSERT_TRUE(second) << error;
  second->frameShown(picture(9), now());
  runFor(0.5);
  const auto secondOutcome = second->stop(now());
  EXPECT_EQ(secondOutcome.file, folder_.path() / "Umbrascope_0002.mp4") << secondOutcome.error;
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 2);
}

// Pictures are made on the drawing thread and encoded on another while the sound is added on a
// third: the movie still shows each frame at its own time, and the same session gives the same
// bytes however the threads take turns.
TEST_F(SessionRecorderTest, FramesKeepTheirOrderAndTheSameSessionGivesTheSameBytes) {
  constexpr int kFrames = 45;
  const auto greyOf = [](int frame) { return static_cast<std::uint8_t>(frame % 9 * 28 + 8); };
  std::string bytes[2];
  for (auto& written : bytes) {
    auto run = setup(false);
    run.waitingFrames = 2;
    // Both sessions at the same times of the app's clock.
    constexpr double kStart = 2;
    std::string error;
    auto recorder = SessionRecorder::start(run, kStart, &error);
    ASSERT_TRUE(recorder) << error;
    const auto sounds = std::make_shared<platform::PlayedSounds>();
    recorder->hear(sounds);
    int speaker = 0;
    double time = kStart;
    for (int i = 0; i < kFrames; ++i, time = kStart + i / 30.0) {
      recorder->frameShown(picture(greyOf(i)), time);
      if (i == 10) sounds->started(&speaker, {loud(0.6), {}, time, 1, 0});
    }
    const auto outcome = recorder->stop(time);
    sounds->stopped(&speaker);
    ASSERT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.frames, static_cast<std::size_t>(kFrames));
    // Late in each frame's time: the file shifts the pictures after the first by the sound
    // encoder's lead (1024 samples).
    for (int i = 0; i < kFrames; i += 4) {
      const auto shown = testing_support::frameAt(outcome.file, (i + 0.9) / 30, 1, 1);
      ASSERT_TRUE(shown);
      EXPECT_NEAR(shown->pixels[1], greyOf(i), 6) << "frame " << i;
    }
    std::ifstream in(outcome.file, std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    written = read.str();
    fs::remove(outcome.file);
  }
  EXPECT_FALSE(bytes[0].empty());
  EXPECT_EQ(bytes[0], bytes[1]);
}

// A live session cannot wait for a slow encoder: what finds the queue full is dropped and
// counted, and memory stays bounded.
TEST_F(SessionRecorderTest, ALiveSessionDropsAndCountsTheFramesTheEncoderHasNoRoomFor) {
  auto live = setup(false);
  live.dropWhenBehind = true;
  live.waitingFrames = 1;
  live.format = {320, 568, 30, 48000};
  std::string error;
  auto recorder = SessionRecorder::start(live, now(), &error);
  ASSERT_TRUE(recorder) << error;
  constexpr int kFrames = 90;
  // The window hands pictures over far faster than they can be encoded.
  const auto shown = picture(128, 320, 568);
  for (int i = 0; i < kFrames; ++i) {
    recorder->frameShown(shown, now());
    runFor(1.0 / 30);
  }
  const auto outcome = recorder->stop(now());
  EXPECT_EQ(outcome.frames + outcome.dropped, static_cast<std::size_t>(kFrames));
  EXPECT_GT(outcome.dropped, 0u);
  EXPECT_EQ(outcome.file, folder_.path() / "run.mp4");
  EXPECT_TRUE(testing_support::probeMovie(outcome.file));
}

TEST_F(SessionRecorderTest, AFolderThatCannotBeWrittenRefusesToStartWithTheReason) {
  std::ofstream(folder_.path() / "file") << "not a folder";
  auto refused = setup();
  refused.destination = folder_.path() / "file" / "Videos";
  std::string error;
  EXPECT_FALSE(SessionRecorder::start(refused, now(), &error));
  EXPECT_NE(error.find("Videos"), std::string::npos) << error;
}

}  // namespace

namespace {

// A recording that plays, as a killed one leaves it: hidden, beside where it was going.
fs::path hideAsKilled(const fs::path& movie, const fs::path& meant, const std::string& unique) {
  const fs::path hidden = meant.parent_path() / ("." + meant.stem().string() + ".partial-" +
                                                 unique + meant.extension().string());
  fs::rename(movie, hidden);
  return hidden;
}

std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// What killed recordings left: the movie that plays gets a name, the one that does not goes,
// and a recording still being written (another window's) is left alone.
TEST_F(SessionRecorderTest, AMovieAKilledRecordingLeftIsNamedWhenItPlays) {
  std::string error;
  auto first = SessionRecorder::start(setup(), now(), &error);
  ASSERT_TRUE(first) << error;
  for (int i = 0; i < 20; ++i) {
    first->frameShown(picture(static_cast<std::uint8_t>(i * 9)), now());
    runFor(0.05);
  }
  const auto played = first->stop(now());
  const fs::path meant = folder_.path() / "Umbrascope.mp4";
  hideAsKilled(played.file, meant, "aaaaaa");
  std::ofstream(folder_.path() / ".Umbrascope.partial-bbbbbb.mp4") << "a few bytes, no film";
  std::ofstream(folder_.path() / "Umbrascope_0001.mp4") << "the user's";
  auto live = SessionRecorder::start(setup(), now(), &error);
  ASSERT_TRUE(live) << error;
  live->frameShown(picture(40), now());
  runFor(0.1);

  const auto named = InterruptedRecordings::name(folder_.path());
  ASSERT_EQ(named, (std::vector<fs::path>{folder_.path() / "Umbrascope_0002.mp4"}));
  const auto info = testing_support::probeMovie(named[0]);
  ASSERT_TRUE(info);
  EXPECT_NEAR(info->duration, 1.0, 1.0 / 30);
  auto names = namesIn(folder_.path());
  ASSERT_EQ(names.size(), 3u);  // the live recording's hidden movie, and the two named
  EXPECT_EQ(names[0].rfind(".Umbrascope.partial-", 0), 0u);
  EXPECT_EQ(live->stop(now()).file, folder_.path() / "Umbrascope_0003.mp4");
}

// A run on virtual time writes its movie again, the same: what a killed one left goes,
// wherever the movie is, and nothing else there.
TEST_F(SessionRecorderTest, ARunsMovieStartsWithoutWhatAKilledRunLeft) {
  const fs::path meant = folder_.path() / "run.mp4";
  std::ofstream(folder_.path() / "film.mp4") << "the user's";
  hideAsKilled(folder_.path() / "film.mp4", meant, "cccccc");
  std::ofstream(folder_.path() / ".run.mp4.partial-dddddd") << "an interrupted write";
  std::ofstream(folder_.path() / ".other.partial-eeeeee.mp4") << "another movie's";
  std::ofstream(folder_.path() / "run.partial-ffffff.mp4") << "not hidden: the user's";
  std::string error;
  auto recorder = SessionRecorder::start(setup(false), now(), &error);
  ASSERT_TRUE(recorder) << error;
  recorder->frameShown(picture(1), now());
  runFor(0.1);
  EXPECT_EQ(recorder->stop(now()).file, meant);
  EXPECT_EQ(
      namesIn(folder_.path()),
      (std::vector<std::string>{".other.partial-eeeeee.mp4", "run.mp4", "run.partial-ffffff.mp4"}));
}

}  // namespace
