#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/exec/Random.h"
#include "programs/headless/HeadlessRunner.h"

namespace {

namespace fs = std::filesystem;

class HeadlessRunnerTest : public ::testing::Test {
 protected:
  HeadlessRunnerTest()
      : root_(fs::temp_directory_path() / ("headless-" + std::to_string(getpid()))) {}
  ~HeadlessRunnerTest() override { fs::remove_all(root_); }

  // Plays one run after the other in this process: each must start as a fresh launch would.
  std::string run(const std::string& name, unsigned seed, double seconds) {
    LaunchOptions options;
    options.headless = true;
    options.seconds = seconds;
    options.outDir = root_ / name;
    options.startDate = 0;
    platform::Random::seed(seed);
    headless::HeadlessRunner runner(options);
    headless::RunSummary summary;
    EXPECT_TRUE(runner.run(&summary));
    EXPECT_EQ(summary.virtualSeconds, seconds);
    std::ifstream in(root_ / name / "events.jsonl");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path root_;
};

TEST_F(HeadlessRunnerTest, PlaysTheSplashIntoTheObserverOnVirtualTimeReproducibly) {
  const std::string first = run("a", 1, 20);
  bool observerPushed = false;
  std::istringstream lines(first);
  for (std::string line; std::getline(lines, line);) {
    const auto event = nlohmann::json::parse(line);
    ASSERT_TRUE(event.contains("t"));
    if (event["event"] == "screen" && event["name"] == "observer") {
      EXPECT_EQ(event["action"], "push");
      EXPECT_NEAR(event["t"].get<double>(), 6.4, 0.001);
      observerPushed = true;
    }
  }
  EXPECT_TRUE(observerPushed);
  EXPECT_EQ(first, run("b", 1, 20));
  EXPECT_NE(first, run("c", 2, 20));
}

// The keyboard example: Tab and Return take a picture, S saves it, Escape goes back, A opens
// the spiritism screen where Tab and Space ask the question, G opens the settings.
TEST_F(HeadlessRunnerTest, KeysAloneGoThroughEveryScreen) {
  LaunchOptions options;
  options.headless = true;
  options.seconds = 45;
  options.outDir = root_ / "keys";
  options.scenarioFile = fs::path(UMBRASCOPE_SOURCE_DIR) / "examples" / "keyboard-only.json";
  options.microphone = fs::path(UMBRASCOPE_TEST_RESOURCES) / "sounds" / "question.wav";
  platform::Random::seed(5);
  headless::HeadlessRunner runner(options);
  ASSERT_TRUE(runner.run(nullptr));

  std::vector<std::string> screens;
  std::string answer;
  int keys = 0;
  std::ifstream in(options.outDir / "events.jsonl");
  for (std::string line; std::getline(in, line);) {
    const auto event = nlohmann::json::parse(line);
    if (event["event"] == "screen") {
      screens.push_back(event["action"].get<std::string>() + " " +
                        event["name"].get<std::string>());
    } else if (event["event"] == "action") {
      EXPECT_EQ(event["kind"], "key");
      EXPECT_TRUE(event["ok"].get<bool>()) << line;
      ++keys;
    } else if (event["event"] == "answer") {
      answer = event["text"];
    }
  }
  EXPECT_EQ(screens, (std::vector<std::string>{"push splash", "push observer", "push share",
                                               "pop share", "push spiritism", "pop spiritism",
                                               "push settings", "pop settings"}));
  EXPECT_EQ(keys, 14);
  EXPECT_TRUE(answer == "YES" || answer == "NO") << answer;
  EXPECT_TRUE(fs::exists(options.outDir / "pictures" / "Umbrascope_0001.png"));
}

// The noisy-compass example pans at 10 degrees a second with a compass three degrees off and a
// spike every 2.3 s: once the camera shows the room, the picture and the compass drive the pose,
// told once a second, within two degrees or so of the truth (the compass alone strays by 20).
TEST_F(HeadlessRunnerTest, NoisySensorsAreSteadiedByThePictureAndThePoseIsTold) {
  LaunchOptions options;
  options.headless = true;
  options.seconds = 20;
  options.outDir = root_ / "noisy";
  options.scenarioFile = fs::path(UMBRASCOPE_SOURCE_DIR) / "examples" / "noisy-compass.json";
  platform::Random::seed(3);
  headless::HeadlessRunner runner(options);
  ASSERT_TRUE(runner.run(nullptr));
  std::ifstream in(options.outDir / "events.jsonl");
  double last = 0;
  int told = 0;
  for (std::string line; std::getline(in, line);) {
    const auto event = nlohmann::json::parse(line);
    if (event["event"] != "pose") continue;
    const double t = event["t"].get<double>();
    EXPECT_GE(t - last, 1.0 - 1e-9) << "at most once a second";
    last = t;
    ++told;
    if (t < 8) continue;  // the camera starts with the observer's screen
    EXPECT_EQ(event["drivers"], nlohmann::json({"picture", "compass"})) << line;
    const double error = std::remainder(event["heading"].get<double>() - 10 * t, 360.0);
    EXPECT_LT(std::abs(error), 2.5) << line;
  }
  EXPECT_EQ(told, 20);
}

// What a run says on stderr when it refuses to start.
std::string refusalOf(const LaunchOptions& options) {
  headless::HeadlessRunner runner(options);
  testing::internal::CaptureStderr();
  const bool ran = runner.run(nullptr);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(ran) << said;
  return said;
}

TEST_F(HeadlessRunnerTest, RefusesOutputFoldersItCannotUseNamingTheOption) {
  fs::create_directories(root_);
  std::ofstream(root_ / "file") << "x";
  struct Case {
    fs::path LaunchOptions::*option;
    fs::path folder;
    std::string said;
  };
  for (const Case& c : {
           Case{&LaunchOptions::outDir, root_ / "file", "--out names a file, not a folder: "},
           Case{&LaunchOptions::outDir, root_ / "file" / "out", "--out: cannot create the folder "},
           Case{&LaunchOptions::configDir, root_ / "file", "--config-dir names a file, not a "},
           Case{&LaunchOptions::speechOut, root_ / "file" / "s", "--speech-out: cannot create "},
       }) {
    LaunchOptions options;
    options.outDir = root_ / "out";
    options.*c.option = c.folder;
    EXPECT_EQ(refusalOf(options).rfind("umbrascope: " + c.said, 0), 0u) << c.folder;
    fs::remove_all(root_ / "out");
  }
}

TEST_F(HeadlessRunnerTest, AnEarlierRunIsReplacedOnlyWhenAskedAndOnlyItsOwnFiles) {
  run("kept", 1, 2);
  const fs::path out = root_ / "kept";
  std::ofstream(out / "snapshots" / "00099.png") << "a stale snapshot";
  std::ofstream(out / "notes.txt") << "the user's own";
  LaunchOptions options;
  options.outDir = out;
  options.seconds = 2;
  EXPECT_NE(refusalOf(options).find("holds the output of an earlier run: add --overwrite"),
            std::string::npos);
  EXPECT_TRUE(fs::exists(out / "snapshots" / "00099.png"));
  options.overwrite = true;
  headless::HeadlessRunner runner(options);
  EXPECT_TRUE(runner.run(nullptr));
  EXPECT_FALSE(fs::exists(out / "snapshots" / "00099.png"));
  EXPECT_TRUE(fs::exists(out / "notes.txt"));
}

TEST_F(HeadlessRunnerTest, RefusesMoreSnapshotsThanFramesOrTheLimit) {
  fs::create_directories(root_);
  nlohmann::json many = {{"snapshots", nlohmann::json::array()}};
  for (int i = 0; i < 20000; ++i) many["snapshots"].push_back(i / 1000.0);
  std::ofstream(root_ / "many.json") << many.dump();
  LaunchOptions scenario;
  scenario.outDir = root_ / "a";
  scenario.seconds = 20;
  scenario.scenarioFile = root_ / "many.json";
  LaunchOptions day;
  day.outDir = root_ / "b";
  day.seconds = 86400;
  day.snapshotEvery = 0.04;
  for (const auto& [options, said] :
       {std::pair{scenario, "umbrascope: the run would take 20020 snapshots, more than the 601 "},
        std::pair{day,
                  "umbrascope: the run would take 2160000 snapshots, more than the 100000 "}}) {
    EXPECT_EQ(refusalOf(options).rfind(said, 0), 0u) << said;
  }
}

// A full disk, as the kernel's file size limit makes it: every write beyond it fails.
TEST_F(HeadlessRunnerTest, ARunThatLostOutputFailsSaysWhatAndNamesNoMissingFile) {
  LaunchOptions options;
  options.outDir = root_ / "full";
  options.seconds = 60;
  options.startDate = 0;
  platform::Random::seed(5);
  struct rlimit limit {};
  getrlimit(RLIMIT_FSIZE, &limit);
  const struct rlimit before = limit;
  limit.rlim_cur = 1000;  // bytes: a few events, no speech file
  std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &limit);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int rc = headless::runProgram(options, {});
  const std::string said = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, SIG_DFL);

  EXPECT_NE(rc, 0);
  EXPECT_NE(said.find("umbrascope: output lost: "), std::string::npos) << said;
  EXPECT_NE(said.find(" events"), std::string::npos) << said;
  EXPECT_NE(said.find("speech file"), std::string::npos) << said;
  std::ifstream in(options.outDir / "events.jsonl");
  for (std::string line; std::getline(in, line);) {
    const auto event = nlohmann::json::parse(line);  // whole lines only
    if (event.contains("file")) {
      EXPECT_TRUE(fs::exists(options.outDir / event["file"].get<std::string>())) << line;
    }
  }
}

TEST_F(HeadlessRunnerTest, ARefusedScenarioLeavesNoOutputBehind) {
  fs::create_directories(root_);
  std::ofstream(root_ / "bad.json") << R"({"actions": [{"t": 1, "tap": "noSuch\u0000Button"}]})";
  LaunchOptions options;
  options.outDir = root_ / "out";
  options.scenarioFile = root_ / "bad.json";
  // The whole name is told, its NUL shown.
  EXPECT_NE(refusalOf(options).find("'noSuch\\x00Button'"), std::string::npos);
  EXPECT_FALSE(fs::exists(root_ / "out"));
}

}  // namespace

namespace {

TEST(HeadlessExamplesTest, EveryExampleScenarioIsAccepted) {
  const auto examples = std::filesystem::path(UMBRASCOPE_SOURCE_DIR) / "examples";
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(examples)) {
    if (entry.path().extension() != ".json") continue;
    LaunchOptions options;
    options.headless = true;
    options.seconds = 1;
    options.scenarioFile = entry.path();
    options.outDir =
        std::filesystem::temp_directory_path() / ("example-" + std::to_string(getpid()));
    headless::HeadlessRunner runner(options);
    EXPECT_TRUE(runner.run(nullptr)) << entry.path();
    std::filesystem::remove_all(options.outDir);
    ++checked;
  }
  EXPECT_GE(checked, 2);
}

}  // namespace
