/*
 * Parses scenario JSON for headless runs and checks either the fields that come out or the wording
 * of the refusal. The parser returns a variant, a Scenario on success and a message on failure, so
 * a test asserts which one it holds before reading it. The fixture supplies what the parser checks
 * names and files against: a folder with one real WAV file, and short lists of known outlets and
 * segues. Broken sensor readings are accepted on purpose, while an unknown name or a time that
 * goes backwards is refused.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/system/WavFile.h"
#include "programs/headless/Scenario.h"

namespace {

namespace fs = std::filesystem;
using headless::Scenario;

// The folder name carries the process id, so test processes running at the same time do not share
// files. Tests within one process reuse the path in turn, and the destructor empties it between
// them.
class ScenarioTest : public ::testing::Test {
 protected:
  ScenarioTest() : dir_(fs::temp_directory_path() / ("scenario-" + std::to_string(getpid()))) {
    fs::create_directories(dir_);
    std::string error;
    // A record action has its file opened while the scenario is parsed, so this must be a real WAV
    // file, not just an existing name. The check is an EXPECT because a fatal gtest assertion
    // cannot be used in a constructor.
    EXPECT_TRUE(platform::writeWav16(dir_ / "question.wav", 16000, 1,
                                     std::vector<std::int16_t>(1600, 3000), &error))
        << error;
    // Taps and segues are accepted only if named here: "butNothing" and "cam2moon" are refused
    // below because these lists lack them.
    checks_.outlets = {"butCamera", "butRec", "butSave"};
    checks_.segues = {"cam2set", "cam2spirit"};
  }
  ~ScenarioTest() override { fs::remove_all(dir_); }

  // The folder is what relative file names resolve against: "question.wav" comes back as the path
  // inside dir_.
  std::variant<Scenario, std::string> parse(const std::string& text) {
    return Scenario::parse(text, dir_, checks_);
  }

  fs::path dir_;
  Scenario::Checks checks_;
};

TEST_F(ScenarioTest, ReadsSensorsActionsAndSnapshots) {
  auto result = parse(R"({
    "sensors": {"pan": {"from": 90, "degreesPerSecond": 3},
                "samples": [{"t": 5, "heading": 180}, {"t": 6, "gravity": [0, -0.9, 0.1]}],
                "noise": {"compass": 2.5, "spikeEvery": 3, "lag": 0.2}},
    "actions": [{"t": 10, "tap": "butCamera"}, {"t": 12, "segue": "cam2spirit"},
                {"t": 13, "record": "question.wav"}, {"t": 20, "alert": 1},
                {"t": 21, "lookAtGhost": true}, {"t": 22, "share": "com.example.follow"},
                {"t": 30, "back": true}, {"t": 31, "key": "Backtab"}],
    "snapshots": [1, 2.5]
  })");
  // The streamed std::get runs only when the assertion fails, when the variant does hold the
  // message; on success it would throw.
  ASSERT_TRUE(std::holds_alternative<Scenario>(result)) << std::get<std::string>(result);
  const auto& s = std::get<Scenario>(result);
  ASSERT_TRUE(s.pan);
  EXPECT_EQ(s.pan->from, 90);
  EXPECT_EQ(s.pan->degreesPerSecond, 3);
  ASSERT_EQ(s.samples.size(), 2u);
  EXPECT_EQ(s.samples[0].heading, 180);
  // The second sample gives gravity alone. Its heading stays empty instead of becoming 0, which
  // would be a reading in its own right.
  EXPECT_FALSE(s.samples[1].heading);
  // The JSON sets only compass, spikeEvery and lag. The values 20 and 10 checked for spike and
  // rate are defaults, so changing those defaults changes this test.
  ASSERT_TRUE(s.noise);
  EXPECT_EQ(s.noise->compass, 2.5);
  EXPECT_EQ(s.noise->spike, 20) << "what is not given keeps a phone's";
  EXPECT_EQ(s.noise->spikeEvery, 3);
  EXPECT_EQ(s.noise->rate, 10);
  EXPECT_EQ(s.noise->lag, 0.2);
  ASSERT_EQ(s.actions.size(), 8u);
  // Actions keep the order of the JSON array, so index 7 is the last entry, at t 31.
  EXPECT_EQ(s.actions[7].kind, Scenario::ActionKind::Key);
  EXPECT_EQ(s.actions[7].target, "Backtab");
  EXPECT_EQ(s.actions[5].kind, Scenario::ActionKind::Share);
  EXPECT_EQ(s.actions[5].target, "com.example.follow");
  EXPECT_EQ(s.actions[0].kind, Scenario::ActionKind::Tap);
  EXPECT_EQ(s.actions[0].target, "butCamera");
  EXPECT_EQ(s.actions[2].wav, dir_ / "question.wav");
  EXPECT_EQ(s.actions[3].index, 1);
  EXPECT_EQ(s.snapshots, (std::vector<double>{1, 2.5}));
}

TEST_F(ScenarioTest, ReadsFaultsAndTheReadingsOfABrokenSensor) {
  // JSON has no literal for NaN or infinity, so such readings are written as strings. The first
  // two faults share t 0: equal times are accepted, only a decrease is refused.
  auto result = parse(R"({
    "sensors": {"samples": [{"t": 1, "heading": "nan"}, {"t": 2, "heading": 720, "gravity": ["inf", "-inf", 0]}]},
    "faults": [{"t": 0, "fault": "noAudioOutput"}, {"t": 0, "fault": "picturesUnwritable"},
               {"t": 4, "fault": "documentsUnwritable"}, {"t": 5, "fault": "cameraUnplugged"}]
  })");
  ASSERT_TRUE(std::holds_alternative<Scenario>(result)) << std::get<std::string>(result);
  const auto& s = std::get<Scenario>(result);
  ASSERT_EQ(s.samples.size(), 2u);
  // NaN is unequal to itself, so an EXPECT_EQ could not pass here.
  EXPECT_TRUE(std::isnan(*s.samples[0].heading));
  // A heading beyond 360 is kept as given, not wrapped to 0.
  EXPECT_EQ(s.samples[1].heading, 720);
  EXPECT_EQ(*s.samples[1].gravity, (std::vector<double>{HUGE_VAL, -HUGE_VAL, 0}));
  ASSERT_EQ(s.faults.size(), 4u);
  EXPECT_EQ(s.faults[0].kind, Scenario::FaultKind::NoAudioOutput);
  EXPECT_EQ(s.faults[1].kind, Scenario::FaultKind::PicturesUnwritable);
  EXPECT_EQ(s.faults[2].kind, Scenario::FaultKind::DocumentsUnwritable);
  EXPECT_EQ(s.faults[3].kind, Scenario::FaultKind::CameraUnplugged);
  EXPECT_EQ(s.faults[3].t, 5);
}

TEST_F(ScenarioTest, MalformedScenariosAreRefusedNamingTheField) {
  // Each pair is a scenario and the start of its refusal, which names the field by its path, such
  // as actions[1].t. Several messages list every accepted name, so a new action, key or top-level
  // field must be added to them here too. The two-action message names 'back' before 'tap'
  // although the text has them the other way round.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"actions": [)", "not valid JSON"},
      {R"({"snapshots": [1e999]})", "not valid JSON"},
      {R"([1, 2])", "the scenario must be a JSON object"},
      {R"({"action": []})",
       "unknown field 'action' (expected sensors, actions, snapshots, faults)"},
      {R"({"actions": [{"t": 1, "dance": true}]})",
       "actions[0]: unknown action 'dance' (expected one of tap, segue, back, record, share, "
       "alert, lookAtGhost, key)"},
      {R"({"actions": [{"t": 1, "key": "Ctrl+Q"}]})",
       "actions[0].key: unknown key 'Ctrl+Q' (expected Tab, Backtab, Space, Return, Escape, "
       "Backspace, Left, Right, F1 or a letter A to Z)"},
      {R"({"actions": [{"t": 1, "key": "p"}]})",
       "actions[0].key: unknown key 'p' (expected Tab, Backtab, Space, Return, Escape, "
       "Backspace, Left, Right, F1 or a letter A to Z)"},
      {R"({"actions": [{"t": 1, "tap": "butNothing"}]})",
       "actions[0].tap: unknown outlet 'butNothing'"},
      {R"({"actions": [{"t": 1, "segue": "cam2moon"}]})",
       "actions[0].segue: unknown segue 'cam2moon'"},
      {R"({"actions": [{"t": 5, "back": true}, {"t": 4, "back": true}]})",
       "actions[1].t goes backwards (4 after 5)"},
      {R"({"actions": [{"tap": "butCamera"}]})", "actions[0].t is missing"},
      {R"({"actions": [{"t": "soon", "back": true}]})", "actions[0].t must be a number"},
      {R"({"actions": [{"t": 1, "tap": "butCamera", "back": true}]})",
       "actions[0] has two actions ('back' and 'tap')"},
      {R"({"actions": [{"t": 1, "record": "missing.wav"}]})",
       "actions[0].record: cannot read WAV file 'missing.wav': "},
      {R"({"actions": [{"t": 1, "alert": -1}]})",
       "actions[0].alert must be a button index (0, 1, 2...)"},
      // 2^32 would wrap round to button 0 if it were read as an int.
      {R"({"actions": [{"t": 1, "alert": 4294967296}]})",
       "actions[0].alert must be a button index (0, 1, 2...)"},
      // 2^64 - 1 would read as -1 taken as signed, 2^64 and more come as doubles.
      {R"({"actions": [{"t": 1, "alert": 18446744073709551615}]})",
       "actions[0].alert must be a button index (0, 1, 2...)"},
      {R"({"actions": [{"t": 1, "alert": 18446744073709551616}]})",
       "actions[0].alert must be a button index (0, 1, 2...)"},
      {R"({"actions": [{"t": 0x10, "back": true}]})", "not valid JSON"},
      {R"({"sensors": {"samples": [{"t": 3, "heading": 1}, {"t": 2, "heading": 2}]}})",
       "sensors.samples[1].t goes backwards (2 after 3)"},
      {R"({"sensors": {"samples": [{"t": 3, "gravity": [0, 1]}]}})",
       "sensors.samples[0].gravity must be three numbers"},
      {R"({"sensors": {"samples": [{"t": 3, "heading": "north"}]}})",
       "sensors.samples[0].heading must be a number, \"nan\", \"inf\" or \"-inf\""},
      {R"({"snapshots": [5, 1]})", "snapshots[1] goes backwards"},
      {R"({"sensors": {"noise": 3}})", "sensors.noise must be an object"},
      {R"({"sensors": {"noise": {"lag": -1}}})", "sensors.noise.lag must not be negative"},
      {R"({"sensors": {"noise": {"rate": 0}}})",
       "sensors.noise.rate must be above 0 and at most 1000"},
      {R"({"faults": {}})", "faults must be an array"},
      {R"({"faults": [{"t": 1, "fault": "meteor"}]})", "faults[0].fault: unknown fault 'meteor'"},
      {R"({"faults": [{"t": 1}]})", "faults[0].fault is missing"},
      {R"({"faults": [{"t": 1, "fault": "noAudioOutput", "at": 2}]})",
       "faults[0]: unknown field 'at'"},
      {R"({"faults": [{"t": 3, "fault": "noAudioOutput"}, {"t": 1, "fault": "cameraUnplugged"}]})",
       "faults[1].t goes backwards (1 after 3)"},
  };
  for (const auto& [text, message] : cases) {
    auto result = parse(text);
    // Fatal, since reading the message out of an accepted scenario would throw; the text is
    // printed to tell which case it was.
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << text;
    // rfind with position 0 matches only at the start, so the rest of the message is free. The
    // missing WAV file needs this: its refusal ends with a reason that is not spelled out in the
    // table.
    EXPECT_EQ(std::get<std::string>(result).rfind(message, 0), 0u)
        << "got: " << std::get<std::string>(result);
  }
}

TEST_F(ScenarioTest, AFileThatCannotBeReadIsRefused) {
  // load reports an unreadable file through the same variant as a parse error, without throwing.
  // The message is compared whole, so the full path must be in it.
  auto result = Scenario::load(dir_ / "nope.json", checks_);
  ASSERT_TRUE(std::holds_alternative<std::string>(result));
  EXPECT_EQ(std::get<std::string>(result), "cannot read " + (dir_ / "nope.json").string());
}

}  // namespace
