#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/exec/Random.h"
#include "programs/headless/HeadlessRunner.h"

namespace {

namespace fs = std::filesystem;

class HeadlessRunnerTest : public ::testing::Test {
 protected:
  // The process id keeps test processes running side by side apart. Tests within one process get
  // the same path, so each depends on the destructor having emptied it.
  HeadlessRunnerTest()
      : root_(fs::temp_directory_path() / ("headless-" + std::to_string(getpid()))) {}
  ~HeadlessRunnerTest() override { fs::remove_all(root_); }

  // Plays one run after the other in this process: each must start as a fresh launch would.
  std::string run(const std::string& name, unsigned seed, double seconds) {
    LaunchOptions options;
    options.headless = true;
    options.seconds = seconds;
    options.outDir = root_ / name;
    // Zero is 2001-01-01T00:00:00Z on the scale parseIsoDate uses. Fixing it keeps the real date
    // out of runs that are compared.
    options.startDate = 0;
    // Seeded before the runner is built, so that draws made while constructing it and while
    // playing both follow from this seed.
    platform::Random::seed(seed);
    headless::HeadlessRunner runner(options);
    headless::RunSummary summary;
    EXPECT_TRUE(runner.run(&summary));
    EXPECT_EQ(summary.virtualSeconds, seconds);
    // The runner is still alive here, so the log must be complete on disk when run() returns, not
    // only once the runner is destroyed.
    std::ifstream in(root_ / name / "events.jsonl");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The keyboard example's run into OUT/`name`, with the question recorded as its microphone.
  LaunchOptions keyboardRun(const std::string& name) const {
    LaunchOptions options;
    options.headless = true;
    options.seconds = 45;
    options.outDir = root_ / name;
    options.scenarioFile = fs::path(UMBRASCOPE_SOURCE_DIR) / "examples" / "keyboard-only.json";
    options.microphone = fs::path(UMBRASCOPE_TEST_RESOURCES) / "sounds" / "question.wav";
    return options;
  }

  fs::path root_;
};

TEST_F(HeadlessRunnerTest, PlaysTheSplashIntoTheObserverOnVirtualTimeReproducibly) {
  const std::string first = run("a", 1, 20);
  // The checks on the observer event sit inside a condition. Without this flag a log that never
  // mentions the observer would pass.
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
  // The whole text is compared, so one differing time stamp, field or line order fails. The other
  // seed below shows that the log does depend on the random numbers, without which this equality
  // would prove little.
  EXPECT_EQ(first, run("b", 1, 20));
  EXPECT_NE(first, run("c", 2, 20));
}

// The keyboard example: Tab and Return take a picture, S saves it, Escape goes back, A opens
// the spiritism screen where Tab and Space ask the question, G opens the settings.
TEST_F(HeadlessRunnerTest, KeysAloneGoThroughEveryScreen) {
  const LaunchOptions options = keyboardRun("keys");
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

// The keyboard example steps the intensity once on the settings screen: run twice on one
// --config-dir, the second run steps on from the first one's value.
TEST_F(HeadlessRunnerTest, TheSettingsOfOneRunAreThoseTheNextStartsWith) {
  const auto keptIntensity = [this](const std::string& name) {
    LaunchOptions options = keyboardRun(name);
    options.configDir = root_ / "config";
    platform::Random::seed(5);
    headless::HeadlessRunner runner(options);
    EXPECT_TRUE(runner.run(nullptr));
    std::ifstream in(root_ / "config" / "defaults.json");
    return nlohmann::json::parse(in, nullptr, false).value("SVIntensity", 0.0);
  };
  EXPECT_NEAR(keptIntensity("first"), 1.1, 1e-6);
  EXPECT_NEAR(keptIntensity("second"), 1.2, 1e-6);
}

std::vector<std::string> filesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    names.push_back(entry.path().filename().string() + " " + std::to_string(bytes.str().size()) +
                    " " + std::to_string(std::hash<std::string>{}(bytes.str())));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The speech files a run's events name, as paths.
std::vector<std::string> spokenIn(const fs::path& out) {
  std::vector<std::string> files;
  std::ifstream in(out / "events.jsonl");
  for (std::string line; std::getline(in, line);) {
    const auto event = nlohmann::json::parse(line);
    if (event["event"] == "speech" && event.contains("file")) files.push_back(event["file"]);
  }
  return files;
}

// The keyboard example's session in its journal, beside events.jsonl: the same bytes for the
// same seed, every file it names there.
TEST_F(HeadlessRunnerTest, KeepsTheSessionsJournalTheSameForTheSameSeed) {
  auto journalOf = [this](const std::string& name) {
    LaunchOptions options;
    options.headless = true;
    options.seconds = 45;
    options.startDate = 0;
    options.outDir = root_ / name;
    options.scenarioFile = fs::path(UMBRASCOPE_SOURCE_DIR) / "examples" / "keyboard-only.json";
    options.microphone = fs::path(UMBRASCOPE_TEST_RESOURCES) / "sounds" / "question.wav";
    platform::Random::seed(5);
    headless::HeadlessRunner runner(options);
    EXPECT_TRUE(runner.run(nullptr));
    std::ifstream in(options.outDir / "journal.jsonl");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const std::string journal = journalOf("first");
  EXPECT_EQ(journal, journalOf("second"));
  std::set<std::string> events;
  std::string last;
  std::istringstream lines(journal);
  for (std::string line; std::getline(lines, line);) {
    const auto entry = nlohmann::json::parse(line);
    last = entry["event"];
    events.insert(last);
    for (const char* key : {"sound", "file", "thumbnail"}) {
      if (entry.contains(key)) {
        EXPECT_TRUE(fs::exists(root_ / "first" / entry[key].get<std::string>())) << line;
      }
    }
    if (last == "question") {
      EXPECT_TRUE(entry.contains("sound"));
    }
  }
  EXPECT_EQ(journal.substr(0, 35), R"({"t":0.0,"event":"session_start","c)");
  EXPECT_EQ(last, "session_end");
  for (const char* event : {"question", "answer", "picture", "emf"})
    EXPECT_TRUE(events.count(event)) << event;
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
  // Capture starts after the runner is built, so the text is what run() alone prints. It is
  // collected before the expectation, which is not fatal: the caller gets the text even if the run
  // did start.
  testing::internal::CaptureStderr();
  const bool ran = runner.run(nullptr);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(ran) << said;
  return said;
}

TEST_F(HeadlessRunnerTest, RefusesOutputFoldersItCannotUseNamingTheOption) {
  // An ofstream creates no folders, so without this the file below would not come into being and
  // the cases would meet no obstacle.
  fs::create_directories(root_);
  std::ofstream(root_ / "file") << "x";
  struct Case {
    // A pointer to member lets each row say which path option it spoils, so one loop serves all
    // three options.
    fs::path LaunchOptions::*option;
    fs::path folder;
    std::string said;
  };
  for (const Case& c : {
           // Two obstacles are used: the folder's own path is a file, or its parent is a file and
           // the folder cannot be created beneath it.
           Case{&LaunchOptions::outDir, root_ / "file", "--out names a file, not a folder: "},
           Case{&LaunchOptions::outDir, root_ / "file" / "out", "--out: cannot create the folder "},
           Case{&LaunchOptions::configDir, root_ / "file", "--config-dir names a file, not a "},
           Case{&LaunchOptions::speechOut, root_ / "file" / "s", "--speech-out: cannot create "},
       }) {
    LaunchOptions options;
    // Set first so that the rows for the other two options have a usable output folder; the outDir
    // rows overwrite it in the next line.
    options.outDir = root_ / "out";
    options.*c.option = c.folder;
    // rfind with position 0 can only match at the start, which makes this a prefix test. The path
    // that follows the message is not compared.
    EXPECT_EQ(refusalOf(options).rfind("umbrascope: " + c.said, 0), 0u) << c.folder;
    // Leaves no output folder that could change the outcome of the next row.
    fs::remove_all(root_ / "out");
  }
}

TEST_F(HeadlessRunnerTest, AnEarlierRunIsReplacedOnlyWhenAskedAndOnlyItsOwnFiles) {
  const fs::path out = root_ / "kept";
  const fs::path speech = root_ / "voices";  // a folder of the user's, named as --speech-out
  fs::create_directories(speech);
  for (const char* name : {"0001.wav", "1234.wav"}) std::ofstream(speech / name) << "the user's";
  LaunchOptions options;
  options.outDir = out;
  options.speechOut = speech;
  options.seconds = 60;
  options.startDate = 0;
  platform::Random::seed(5);
  ASSERT_TRUE(headless::HeadlessRunner(options).run(nullptr));
  // The user's files were passed over, not replaced.
  EXPECT_EQ(filesIn(speech).size(), 2u + spokenIn(out).size());
  const std::vector<std::string> runFiles = spokenIn(out);
  ASSERT_GE(runFiles.size(), 2u);
  // Beside the run's files: names a run gives, which the earlier run did not write; and
  // behind links to the user's folders.
  const fs::path elsewhere = root_ / "elsewhere";
  fs::create_directories(elsewhere);
  std::ofstream(elsewhere / "00001.png") << "the user's";
  std::ofstream(elsewhere / "0003.wav") << "the user's";
  std::ofstream(out / "snapshots" / "00099.png") << "the user's";
  std::ofstream(out / "pictures" / "taken_0099.png") << "the user's";
  std::ofstream(out / "notes.txt") << "the user's";
  fs::create_directory_symlink(elsewhere, out / "speech");
  fs::create_symlink(elsewhere / "00001.png", out / "snapshots" / "00098.png");
  // An event naming a file outside the run's folders, or through a link, is not obeyed.
  std::ofstream(out / "events.jsonl", std::ios::app)
      << R"({"t":1,"event":"snapshot","file":"notes.txt"})"
      << "\n"
      << R"({"t":1,"event":"snapshot","file":"speech/0003.wav"})"
      << "\n"
      << R"({"t":1,"event":"snapshot","file":"snapshots/00098.png"})"
      << "\n"
      << R"({"t":1,"event":"snapshot","file":"snapshots/../../elsewhere/00001.png"})"
      << "\n";
  // The journal's own media go with it, a file of the user's beside them stays.
  fs::create_directories(out / "media");
  std::ofstream(out / "media" / "question_0099.wav") << "the run's";
  std::ofstream(out / "media" / "mine.wav") << "the user's";
  std::ofstream(out / "journal.jsonl", std::ios::app)
      << R"({"t":1,"event":"question","sound":"media/question_0099.wav"})"
      << "\n";
  options.seconds = 2;
  EXPECT_NE(refusalOf(options).find("holds the output of an earlier run: add --overwrite"),
            std::string::npos);
  options.overwrite = true;
  EXPECT_TRUE(headless::HeadlessRunner(options).run(nullptr));
  for (const auto& file : runFiles) EXPECT_FALSE(fs::exists(file)) << file;
  EXPECT_FALSE(fs::exists(out / "media" / "question_0099.wav"));
  for (const fs::path& kept :
       {speech / "0001.wav", speech / "1234.wav", elsewhere / "00001.png", elsewhere / "0003.wav",
        out / "snapshots" / "00099.png", out / "pictures" / "taken_0099.png", out / "notes.txt",
        out / "media" / "mine.wav"}) {
    EXPECT_TRUE(fs::exists(kept)) << kept;
  }
  EXPECT_TRUE(fs::is_symlink(out / "snapshots" / "00098.png"));
  // A link in place of one of the run's folders is refused, not written through.
  fs::remove(out / "snapshots" / "00098.png");
  fs::rename(out / "pictures", root_ / "pictures");
  fs::create_directory_symlink(elsewhere, out / "pictures");
  EXPECT_NE(refusalOf(options).find("is a symbolic link"), std::string::npos);
  EXPECT_TRUE(fs::exists(elsewhere / "00001.png"));
}

TEST_F(HeadlessRunnerTest, RefusesMoreSnapshotsThanFramesOrTheLimit) {
  fs::create_directories(root_);
  nlohmann::json many = {{"snapshots", nlohmann::json::array()}};
  // Times from 0 to 19.999 s, all inside the 20 s run, so it is their number that is refused and
  // not their range. The expected total of 20020 is 20 more than this list, and the limit of 601
  // equals 20 * 30 + 1.
  for (int i = 0; i < 20000; ++i) many["snapshots"].push_back(i / 1000.0);
  std::ofstream(root_ / "many.json") << many.dump();
  LaunchOptions scenario;
  scenario.outDir = root_ / "a";
  scenario.seconds = 20;
  scenario.scenarioFile = root_ / "many.json";
  LaunchOptions day;
  day.outDir = root_ / "b";
  day.seconds = 86400;
  // 86400 / 0.04 gives the 2160000 of the message. At 30 frames a second the day has 2592000
  // frames, so here the fixed limit of 100000 refuses the run, not the frame count.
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
  // Only the soft limit is lowered. An unprivileged process may raise it again up to the hard
  // limit, which the restoring call needs.
  limit.rlim_cur = 1000;  // bytes: a few events, no speech file
  // The default action of SIGXFSZ ends the process. Ignored, it lets the write fail with an error
  // that the program can report.
  std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &limit);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int rc = headless::runProgram(options, {});
  const std::string said = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  // The limit and the signal action hold for the whole process, so both are put back before the
  // checks and the tests that follow.
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, SIG_DFL);

  EXPECT_NE(rc, 0);
  EXPECT_NE(said.find("umbrascope: output lost: "), std::string::npos) << said;
  EXPECT_NE(said.find(" events"), std::string::npos) << said;
  EXPECT_NE(said.find("speech file"), std::string::npos) << said;
  std::ifstream in(options.outDir / "events.jsonl");
  // A line cut off at the limit would make parse throw. An event that names a file must not
  // outlive the loss of that file.
  for (std::string line; std::getline(in, line);) {
    const auto event = nlohmann::json::parse(line);  // whole lines only
    if (event.contains("file")) {
      EXPECT_TRUE(fs::exists(options.outDir / event["file"].get<std::string>())) << line;
    }
  }
}

// The run's file size limit for the length of `play`: a disk that fills up.
template <typename Play>
void withFileSizeLimit(rlim_t bytes, Play play) {
  struct rlimit limit {};
  getrlimit(RLIMIT_FSIZE, &limit);
  const struct rlimit before = limit;
  limit.rlim_cur = bytes;
  std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &limit);
  play();
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, SIG_DFL);
}

// What was lost is told and fails the run; the summary still counts what the run did, and the
// speech goes to --speech-out whatever happens in --out.
TEST_F(HeadlessRunnerTest, LossesAreToldAndTheSummaryCountsWhatHappened) {
  const auto optionsFor = [this](const std::string& name) {
    LaunchOptions options;
    options.outDir = root_ / name;
    options.speechOut = root_ / (name + "-speech");
    options.seconds = 60;
    options.startDate = 0;
    return options;
  };
  const auto play = [](const LaunchOptions& options) {
    platform::Random::seed(5);
    headless::RunSummary summary;
    headless::HeadlessRunner runner(options);
    EXPECT_TRUE(runner.run(&summary));
    return summary;
  };
  const headless::RunSummary whole = play(optionsFor("whole"));
  ASSERT_GT(whole.words, 0u);
  ASSERT_TRUE(whole.lost.empty()) << whole.lost;
  struct Case {
    std::string name;
    rlim_t fileSizeLimit;           // bytes; none when 0
    bool tmpBlocked;                // OUT/tmp cannot be made: --out is full, --speech-out not
    std::vector<std::string> lost;  // kinds told lost
  };
  for (const Case& c : {
           Case{"no-tmp", 0, true, {}},
           Case{"full", 1000, false, {"event", "speech file"}},
           Case{"fuller", 40, false, {"event", "settings file", "speech file"}},
       }) {
    const LaunchOptions options = optionsFor(c.name);
    if (c.tmpBlocked) {
      fs::create_directories(options.outDir);
      std::ofstream(options.outDir / "tmp") << "a plain file where the scratch folder goes";
    }
    headless::RunSummary summary;
    if (c.fileSizeLimit > 0) {
      withFileSizeLimit(c.fileSizeLimit, [&] { summary = play(options); });
    } else {
      summary = play(options);
    }
    EXPECT_EQ(summary.ghosts, whole.ghosts) << c.name;
    EXPECT_EQ(summary.words, whole.words) << c.name;
    for (const auto& kind : c.lost) {
      EXPECT_NE(summary.lost.find(kind), std::string::npos) << c.name << ": " << summary.lost;
    }
    if (c.lost.empty()) {
      EXPECT_EQ(summary.lost, "") << c.name;
      EXPECT_EQ(filesIn(options.speechOut), filesIn(root_ / "whole-speech")) << c.name;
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
    // One second is enough to have a scenario read and accepted; its later actions need not be
    // played.
    options.seconds = 1;
    options.scenarioFile = entry.path();
    options.outDir =
        std::filesystem::temp_directory_path() / ("example-" + std::to_string(getpid()));
    headless::HeadlessRunner runner(options);
    EXPECT_TRUE(runner.run(nullptr)) << entry.path();
    // Every example uses the same folder, so it must be gone before the next run, which would
    // otherwise find earlier output there.
    std::filesystem::remove_all(options.outDir);
    ++checked;
  }
  // Keeps the test from passing on a folder in which the loop found nothing to check.
  EXPECT_GE(checked, 2);
}

}  // namespace
