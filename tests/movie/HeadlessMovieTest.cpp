#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "backends/video/SoundDecoding.h"
#include "support/MovieProbe.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::decibels;

// The run: the demo's start, then the user looks at the ghost, which speaks a word.
constexpr double kSeconds = 27;
constexpr int kSampleRate = 48000;

std::vector<nlohmann::json> eventsOf(const fs::path& out) {
  std::vector<nlohmann::json> events;
  std::ifstream in(out / "events.jsonl");
  for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
  return events;
}

// The program's exit status; its messages go to `log` when one is given.
int runProgram(const std::string& arguments, const std::string& before = "",
               const fs::path& log = "/dev/null") {
  const int status =
      std::system((before + std::string(UMBRASCOPE_PROGRAM) + " --headless --seed 2 --seconds " +
                   std::to_string(kSeconds) + " " + arguments + " >" + log.string() + " 2>&1")
                      .c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string textOf(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream read;
  read << in.rdbuf();
  return read.str();
}

void writeScenario(const fs::path& file, const std::vector<double>& snapshots) {
  std::ofstream(file) << nlohmann::json{{"actions", {{{"t", 7}, {"lookAtGhost", true}}}},
                                        {"snapshots", snapshots}};
}

// The program draws a movie's frames with Qt; a build without it refuses --video.
class HeadlessMovieTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef UMBRASCOPE_HAVE_QT
    GTEST_SKIP() << "this build has no drawing backend, so the program makes no movie";
#endif
  }
};

testing_support::RgbPicture snapshotScaled(const fs::path& png, int width, int height) {
  cv::Mat picture = cv::imread(png.string(), cv::IMREAD_COLOR);
  cv::Mat scaled;
  cv::resize(picture, scaled, cv::Size(width, height), 0, 0, cv::INTER_AREA);
  cv::cvtColor(scaled, scaled, cv::COLOR_BGR2RGB);
  return {width, height, std::vector<std::uint8_t>(scaled.data, scaled.data + scaled.total() * 3)};
}

// What a viewer of the movie gets: the picture at the run's frame rate for the run's length,
// the ghost's voice well above the soft melody, and the written word where the snapshot of
// that moment shows it.
TEST_F(HeadlessMovieTest, TheMovieOfARunShowsAndSoundsWhatTheRunDid) {
  testing_support::TemporaryFolder folder;
  const fs::path scenario = folder.path() / "look.json";
  // A first run without a movie tells when the word comes; the same seed brings it again.
  writeScenario(scenario, {});
  ASSERT_EQ(runProgram("--scenario " + scenario.string() + " --out " +
                       (folder.path() / "first").string()),
            0);
  double word = -1;
  for (const auto& event : eventsOf(folder.path() / "first")) {
    if (event["event"] == "word") word = event["t"];
  }
  ASSERT_GT(word, 0) << "no word in the run";
  ASSERT_LT(word + 4, kSeconds);

  writeScenario(scenario, {word + 4});
  const fs::path out = folder.path() / "recorded";
  const fs::path movie = folder.path() / "run.mp4";
  ASSERT_EQ(
      runProgram("--scenario " + scenario.string() + " --out " + out.string() +
                 " --snapshot-every 1000 --video " + movie.string() + " --video-size 320x568"),
      0);

  const auto info = testing_support::probeMovie(movie);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->videoCodec, "h264");
  EXPECT_EQ(info->audioCodec, "aac");
  EXPECT_DOUBLE_EQ(info->framesPerSecond, 30);
  EXPECT_NEAR(info->duration, kSeconds, 1.0 / 30);

  std::string error;
  const auto sound = video::decodeSoundFile(movie, kSampleRate, &error);
  ASSERT_TRUE(sound) << error;
  const auto sample = [](double t) { return static_cast<std::size_t>(t * kSampleRate); };
  std::vector<std::pair<double, double>> speeches;
  for (const auto& event : eventsOf(out)) {
    if (event["event"] == "speech") speeches.emplace_back(event["t"], event["duration"]);
  }
  ASSERT_FALSE(speeches.empty());
  // The two seconds before the first utterance hold only the melody.
  const double quiet = speeches.front().first - 2;
  const double melody = decibels(*sound, sample(quiet), sample(quiet + 2));
  EXPECT_GT(melody, -60) << "the melody is not heard";
  for (const auto& [start, duration] : speeches) {
    EXPECT_GE(decibels(*sound, sample(start), sample(start + duration)), melody + 10)
        << "the utterance at " << start;
  }

  const auto frame = testing_support::frameAt(movie, word + 4, 80, 142);
  ASSERT_TRUE(frame);
  const auto snapshot = snapshotScaled(out / "snapshots" / "00000.png", 80, 142);
  EXPECT_LT(testing_support::meanDifference(*frame, snapshot), 6);
}

// The movie of a run is one of its fixed-seed outputs: pictures drawn while earlier ones are
// encoded and the sound encoded beside them, a second run gives the same bytes.
TEST_F(HeadlessMovieTest, TwoRunsOfOneSeedGiveTheSameMovie) {
  testing_support::TemporaryFolder folder;
  const fs::path movie = folder.path() / "run.mp4";
  std::string bytes[2];
  for (auto& written : bytes) {
    ASSERT_EQ(runProgram("--out " + (folder.path() / "out").string() + " --overwrite --video " +
                         movie.string() + " --video-size 320x568"),
              0);
    written = textOf(movie);
  }
  EXPECT_GT(bytes[0].size(), 10000u);
  EXPECT_TRUE(bytes[0] == bytes[1]) << "the second run's movie differs";
}

// A folder the movie cannot go into stops the run before it starts; a disk that fills up while
// recording ends the movie, the run goes on and says what it lost, and what was recorded plays.
TEST_F(HeadlessMovieTest, AMovieThatCannotBeWrittenIsSaidAndNeverStopsTheRun) {
  testing_support::TemporaryFolder folder;
  std::ofstream(folder.path() / "file") << "not a folder";
  const fs::path log = folder.path() / "log.txt";
  EXPECT_EQ(runProgram("--out " + (folder.path() / "a").string() + " --video " +
                           (folder.path() / "file" / "run.mp4").string(),
                       "", log),
            1);
  EXPECT_NE(textOf(log).find("--video: "), std::string::npos) << textOf(log);
  EXPECT_FALSE(fs::exists(folder.path() / "a" / "events.jsonl"));

  // Files may grow to 1000 kB: the movie outgrows it, the events and the speech do not. The limit's
  // signal is ignored, as a full disk sends none.
  const fs::path movie = folder.path() / "full.mp4";
  EXPECT_EQ(runProgram("--out " + (folder.path() / "b").string() +
                           " --snapshot-every 1000 --video " + movie.string(),
                       "trap '' XFSZ; ulimit -f 1000; ", log),
            1);
  const std::string said = textOf(log);
  EXPECT_NE(said.find("output lost: 1 video (first: cannot write " + movie.string()),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("played 27.0 virtual seconds"), std::string::npos) << said;
  const auto info = testing_support::probeMovie(movie);
  ASSERT_TRUE(info);
  EXPECT_GT(info->framesDecoded, 30);

  // A movie of an earlier run is replaced only when asked, and the refusal comes first.
  EXPECT_EQ(
      runProgram("--out " + (folder.path() / "c").string() + " --video " + movie.string(), "", log),
      1);
  EXPECT_NE(textOf(log).find("full.mp4 exists (add --overwrite"), std::string::npos) << textOf(log);
  EXPECT_FALSE(fs::exists(folder.path() / "c"));
}

}  // namespace
