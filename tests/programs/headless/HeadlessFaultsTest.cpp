/*
 * Runs the headless app from a table of faults, in this process. Each case's inject function edits
 * a FaultSetup; play adds the closing steps, writes the scenario to disk, runs it and reads
 * events.jsonl back into a RunRecord. The test then looks for the expected log line, checks that
 * the settings still open, and calls the case's own check. The resource folder is passed through
 * an environment variable, which is shared by the whole process, so play puts it back after each
 * run.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "platform/exec/Random.h"
#include "platform/system/Json.h"
#include "platform/system/WavFile.h"
#include "programs/headless/HeadlessRunner.h"

// Each run breaks one thing the app depends on (a device, a resource, a folder, a file, a
// sensor) and checks that the app says so, goes on, and keeps what it had saved.
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every run ends by opening the settings a second after its last step, once the observer is
// up, and coming back: the app still answers.
constexpr double kObserverShown = 7;

// The undamaged originals. Cases may read from here, but one that breaks a resource has to work on
// copyResources.
const fs::path kResources = fs::path(UMBRASCOPE_SOURCE_DIR) / "resources";

struct RunRecord {
  fs::path out;
  std::vector<json> events;
  double probe = 0;  // when the settings were opened

  // The texts of the log events, in the order they were written.
  std::vector<std::string> logLines() const {
    std::vector<std::string> lines;
    for (const auto& e : events) {
      if (e["event"] == "log") lines.push_back(e["text"]);
    }
    return lines;
  }
  std::vector<json> named(const std::string& event) const {
    std::vector<json> found;
    for (const auto& e : events) {
      if (e["event"] == event) found.push_back(e);
    }
    return found;
  }
  // Gives the first match in file order; rfind with position 0 tests only the beginning of the
  // line.
  std::optional<std::string> logStartingWith(const std::string& prefix) const {
    for (const auto& line : logLines()) {
      if (line.rfind(prefix, 0) == 0) return line;
    }
    return std::nullopt;
  }
};

// What a case may change before its run.
struct FaultSetup {
  fs::path dir;  // the case's own folder: its scenario, WAV files and resource copy live here
  LaunchOptions options;
  json scenario;
  std::optional<fs::path> resources;  // a copy of the resource folder the case damages

  // Setting resources is also what makes play point the run at the copy. Call it once in a case: a
  // second copy would fail on the files already there.
  fs::path copyResources() {
    resources = dir / "resources";
    fs::copy(kResources, *resources, fs::copy_options::recursive);
    return *resources;
  }
  // Steps may be added in any order, as play sorts them by time.
  void action(json step) { scenario["actions"].push_back(std::move(step)); }
  // The observer turns to the ghost (born at 10.7 s), photographs it at t and saves the picture.
  void takeAndSavePicture(double t) {
    // With t = 14 the steps fall at 12, 14, 15 and 16, so the look comes after the birth at 10.7.
    // A t below 12.7 would look too early.
    action({{"t", t - 2}, {"lookAtGhost", true}});
    action({{"t", t}, {"tap", "butCamera"}});
    action({{"t", t + 1}, {"tap", "butSave"}});
    action({{"t", t + 2}, {"back", true}});
  }
  void askTheSpirits(const fs::path& wav) {
    action({{"t", 8}, {"segue", "cam2spirit"}});
    // The recording has 13 seconds, from 9 to 22, before the screen is left.
    action({{"t", 9}, {"record", wav.string()}});
    action({{"t", 22}, {"back", true}});
  }
  void fault(double t, const std::string& name) {
    // The list is created by the first push_back, so a case without timed faults has no "faults"
    // key at all.
    scenario["faults"].push_back({{"t", t}, {"fault", name}});
  }
};

void writeText(const fs::path& file, const std::string& text) {
  // The temporary stream is closed at the end of the statement, so the file is complete on return.
  // Binary mode keeps the WAV bytes as they are.
  std::ofstream(file, std::ios::binary) << text;
}

// The question of the resource folder in another sample format.
fs::path questionAs(const fs::path& dir, int channels, int bits) {
  std::string error;
  const auto question = platform::readWav(kResources / "sounds" / "question.wav", &error);
  // The source is taken as 16-bit mono, two bytes to a sample, which is also how count is
  // reckoned.
  const auto* samples = reinterpret_cast<const std::int16_t*>(question->data.data());
  const std::size_t count = question->data.size() / 2;
  const fs::path file =
      dir / ("question-" + std::to_string(channels) + "x" + std::to_string(bits) + ".wav");
  std::string data;
  for (std::size_t i = 0; i < count; ++i) {
    // Each channel gets the same sample, so the stereo file differs in layout and not in what is
    // said.
    for (int c = 0; c < channels; ++c) {
      // A zero low byte in front makes 24 bits without changing the loudness: 0x1234 is stored as
      // 00 34 12, which reads as 0x123400.
      if (bits == 24) data.push_back('\0');
      data.push_back(static_cast<char>(samples[i] & 0xFF));
      data.push_back(static_cast<char>((samples[i] >> 8) & 0xFF));
    }
  }
  // Writes a number low byte first, as WAV headers need: le(16, 4) gives the bytes 10 00 00 00.
  auto le = [](std::uint32_t v, int bytes) {
    std::string s;
    for (int b = 0; b < bytes; ++b) s.push_back(static_cast<char>((v >> (8 * b)) & 0xFF));
    return s;
  };
  // The bytes of one sample across the channels: 2 * 16 / 8 = 4 for stereo, 1 * 24 / 8 = 3 for
  // 24-bit mono.
  const auto frameBytes = static_cast<std::uint32_t>(channels * bits / 8);
  const auto rate = static_cast<std::uint32_t>(question->sampleRate);
  // The 36 counts the header bytes after the size field: 4 for "WAVE", 24 for the format chunk and
  // 8 for the head of the data chunk. The 16 is the length of the format fields and the 1 stands
  // for plain PCM.
  writeText(file, "RIFF" + le(static_cast<std::uint32_t>(36 + data.size()), 4) + "WAVEfmt " +
                      le(16, 4) + le(1, 2) + le(static_cast<std::uint32_t>(channels), 2) +
                      le(rate, 4) + le(rate * frameBytes, 4) + le(frameBytes, 2) +
                      le(static_cast<std::uint32_t>(bits), 2) + "data" +
                      le(static_cast<std::uint32_t>(data.size()), 4) + data);
  return file;
}

struct FaultCase {
  std::string fault;
  // Runs after play has set its defaults, so it may override any of them.
  std::function<void(FaultSetup&)> inject;
  // The line the app logs, or its beginning where it names a path; empty: no error or warning.
  std::string message;
  // What else must hold: the app's own answer to the fault, what it kept.
  std::function<void(const RunRecord&)> check;
};

// googletest finds this by its name and prints the case's title in place of the raw bytes of the
// struct.
void PrintTo(const FaultCase& fault, std::ostream* out) { *out << fault.fault; }

class HeadlessFaultsTest : public ::testing::TestWithParam<FaultCase> {
 protected:
  // The process id keeps test programs running side by side out of each other's folders.
  HeadlessFaultsTest()
      : root_(fs::temp_directory_path() / ("headless-faults-" + std::to_string(getpid()))) {}
  // All table cases use the folder name "case", so what one leaves has to go before the next: old
  // pictures would be counted again and copyResources would fail.
  ~HeadlessFaultsTest() override { fs::remove_all(root_); }

  // Plays the case in this process, as a launch of the program would: each run installs its own
  // platform and devices and starts its counts afresh.
  RunRecord play(const std::string& name, const FaultCase& fault) {
    FaultSetup setup;
    setup.dir = root_ / name;
    fs::create_directories(setup.dir);
    setup.options.headless = true;
    setup.options.outDir = setup.dir / "out";
    setup.options.startDate = 0;
    // One heading at time 0 is the reading each scenario starts from. "actions" is made an array
    // here because play sorts it even when a case adds nothing.
    setup.scenario = {{"sensors", {{"samples", {{{"t", 0}, {"heading", 90}}}}}},
                      {"actions", json::array()}};
    fault.inject(setup);
    auto& actions = setup.scenario["actions"];
    // Stable, because steps may share a time. In the unwritable folders case the first picture's
    // way back and the second one's look are both at 16, and the way back, added first, must stay
    // first.
    std::stable_sort(actions.begin(), actions.end(),
                     [](const json& a, const json& b) { return a["t"] < b["t"]; });
    // A case without steps or faults probes at 7 + 1 = 8 and runs 10 seconds. One whose last step
    // is at 20 probes at 21 and runs 23.
    double last = kObserverShown;
    for (const auto& step : actions) last = std::max(last, step["t"].get<double>());
    for (const auto& broken : setup.scenario.value("faults", json::array())) {
      last = std::max(last, broken["t"].get<double>());
    }
    const double probe = last + 1;
    // Added after the sort, which is fine since both steps are later than everything in the list.
    setup.action({{"t", probe}, {"segue", "cam2set"}});
    setup.action({{"t", probe + 1}, {"back", true}});
    setup.options.seconds = probe + 2;
    setup.options.scenarioFile = setup.dir / "scenario.json";
    writeText(setup.options.scenarioFile, setup.scenario.dump());

    const char* given = std::getenv("UMBRASCOPE_RESOURCES");
    // Copied into a string, because the setenv below may invalidate the memory getenv points to.
    const std::optional<std::string> previous =
        given ? std::optional<std::string>(given) : std::nullopt;
    // Has to be set before the runner is built, and only for a case that made a copy; the others
    // run with the value the test was given.
    if (setup.resources) setenv("UMBRASCOPE_RESOURCES", setup.resources->c_str(), 1);
    // The same seed for each run, so that a difference between two runs comes from the fault and
    // not from chance.
    platform::Random::seed(3);
    headless::HeadlessRunner runner(setup.options);
    headless::RunSummary summary;
    EXPECT_TRUE(runner.run(&summary)) << "the run did not finish";
    // The clock is virtual, so the run must cover the full length asked for, with no rounding
    // allowed.
    EXPECT_EQ(summary.virtualSeconds, setup.options.seconds);
    // The next run of this program finds the resources where the test was told they are.
    if (previous) {
      setenv("UMBRASCOPE_RESOURCES", previous->c_str(), 1);
    } else {
      unsetenv("UMBRASCOPE_RESOURCES");
    }
    RunRecord run{setup.options.outDir, {}, probe};
    std::ifstream in(run.out / "events.jsonl");
    for (std::string line; std::getline(in, line);) run.events.push_back(json::parse(line));
    return run;
  }

  fs::path root_;
};

// The settings opened and closed at the end: the app still answers after the fault.
void expectTheAppGoesOn(const RunRecord& run) {
  // Both the push at probe and the pop a second later are needed. The times are compared exactly,
  // so the settings opened at another moment do not count.
  bool opened = false;
  bool closed = false;
  for (const auto& e : run.named("screen")) {
    if (e["name"] != "settings") continue;
    opened |= e["action"] == "push" && e["t"] == run.probe;
    closed |= e["action"] == "pop" && e["t"] == run.probe + 1;
  }
  EXPECT_TRUE(opened && closed) << "the settings were not opened and closed at the end";
}

std::size_t savedPictures(const RunRecord& run) {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(run.out / "pictures")) {
    // The prefix picks out pictures the user saved, as the folder also takes the camera's own
    // "taken_" files. An empty file does not count as saved.
    count += entry.path().filename().string().rfind("Umbrascope_", 0) == 0 &&
             fs::file_size(entry.path()) > 0;
  }
  return count;
}

void expectAnswer(const RunRecord& run, const std::string& text) {
  const auto answers = run.named("answer");
  // Leaves this helper before the access below could read from an empty list.
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0]["text"], text);
}

void expectPictureOfTheGhost(const RunRecord& run) {
  const auto pictures = run.named("picture");
  ASSERT_FALSE(pictures.empty());
  // Ghost 0 is the one expected in the first picture; a picture without a ghost holds null here.
  EXPECT_EQ(pictures.front()["ghost"], 0) << "the ghost is no longer placed";
}

// Each row gives a name, the damage, the expected log line and an extra check; a nullptr check
// means the log line and the closing probe are enough. The lambdas run inside play or the test
// body, not while the table is built.
const std::vector<FaultCase> kFaultCases = {
    {"no camera",
     [](FaultSetup& s) {
       s.options.camera = "none";
       // The shutter is pressed all the same, so the missing picture event comes from the missing
       // camera.
       s.action({{"t", 14}, {"tap", "butCamera"}});
     },
     // No device at all is not an error of the capture library: it says nothing.
     "", [](const RunRecord& run) { EXPECT_TRUE(run.named("picture").empty()); }},
    {"camera that cannot be opened",
     [](FaultSetup& s) { s.options.camera = (s.dir / "no-such-video.mp4").string(); },
     "ERROR: trying to open camera: ", nullptr},
    {"room panorama missing",
     [](FaultSetup& s) { fs::remove(s.copyResources() / "room" / "panorama.png"); },
     "ERROR: trying to open camera: cannot read the room panorama ", nullptr},
    {"camera unplugged during the run",
     [](FaultSetup& s) {
       s.takeAndSavePicture(14);
       // The first picture is saved at 15 and left at 16, before the camera goes at 18. The tap at
       // 20 then must add neither a picture event nor a file.
       s.fault(18, "cameraUnplugged");
       s.action({{"t", 20}, {"tap", "butCamera"}});
     },
     "ERROR: Capture device failed: Virtual room camera (unplugged)",
     [](const RunRecord& run) {
       EXPECT_EQ(savedPictures(run), 1u);
       EXPECT_EQ(run.named("picture").size(), 1u) << "no frame after the camera went";
     }},
    {"no microphone",
     [](FaultSetup& s) {
       s.options.microphone = "none";
       // The same file is answered in the mono test further down, so the different answer is due
       // to the microphone.
       s.askTheSpirits(kResources / "sounds" / "question.wav");
     },
     "", [](const RunRecord& run) { expectAnswer(run, "No question detected"); }},
    {"stereo microphone", [](FaultSetup& s) { s.askTheSpirits(questionAs(s.dir, 2, 16)); }, "",
     [](const RunRecord& run) { expectAnswer(run, "No question detected"); }},
    {"24-bit microphone", [](FaultSetup& s) { s.askTheSpirits(questionAs(s.dir, 1, 24)); }, "",
     [](const RunRecord& run) { expectAnswer(run, "No question detected"); }},
    {"no audio output",
     [](FaultSetup& s) {
       // Gone from time 0, before the ghost is born, so the whole run is without sound.
       s.fault(0, "noAudioOutput");
       s.action({{"t", 12}, {"lookAtGhost", true}});
     },
     "WARNING: no audio output, sound is off (no audio output device)",
     [](const RunRecord& run) {
       // Speech events are still recorded: losing the output silences the sound, not the ghosts'
       // behaviour.
       EXPECT_FALSE(run.named("speech").empty()) << "the ghosts fell silent";
     }},
    {"melody missing",
     [](FaultSetup& s) { fs::remove(s.copyResources() / "sounds" / "melodie fantomatique.mp3"); },
     "ERROR, alpha capter connection faild", nullptr},
    {"melody corrupt",
     [](FaultSetup& s) {
       // The file exists but holds no sound, and is expected to be reported just as a missing one.
       writeText(s.copyResources() / "sounds" / "melodie fantomatique.mp3", "RIFF....WAVE");
     },
     "ERROR, alpha capter connection faild", nullptr},
    {"sharing overlay missing",
     [](FaultSetup& s) {
       fs::remove(s.copyResources() / "images" / "REF_SHARING_IMAGE.png");
       s.takeAndSavePicture(14);
     },
     "WARNING: sharing overlay missing, pictures are shared without it",
     [](const RunRecord& run) { EXPECT_EQ(savedPictures(run), 1u); }},
    {"sharing overlay corrupt",
     [](FaultSetup& s) {
       writeText(s.copyResources() / "images" / "REF_SHARING_IMAGE.png",
                 "\x89PNG\r\n\x1a\n broken");
       s.takeAndSavePicture(14);
     },
     "WARNING: sharing overlay missing, pictures are shared without it",
     [](const RunRecord& run) { EXPECT_EQ(savedPictures(run), 1u); }},
    {"ghost shapes missing or corrupt",
     [](FaultSetup& s) {
       // Alternates between deleting and overwriting, so one run covers both kinds of damage.
       // Directory order is unspecified, so which shape gets which is not fixed.
       bool remove = true;
       for (const auto& shape : fs::directory_iterator(s.copyResources() / "shapes")) {
         if (remove)
           fs::remove(shape.path());
         else
           writeText(shape.path(), "BM broken");
         remove = !remove;
       }
       s.takeAndSavePicture(14);
     },
     "",
     [](const RunRecord& run) {
       // A ghost without a shape is not drawn, so it is never seen; it lives and speaks.
       EXPECT_EQ(run.named("ghost_born").size(), 1u);
       // The picture is still taken and saved, but no ghost is recorded in it.
       EXPECT_EQ(run.named("picture").at(0)["ghost"], nullptr);
       EXPECT_EQ(savedPictures(run), 1u);
     }},
    {"Pictures and documents folders unwritable",
     [](FaultSetup& s) {
       s.takeAndSavePicture(14);
       // Falls between the first save at 15 and the second at 19, so one picture is already on
       // disk and the next cannot be written.
       s.fault(16.5, "picturesUnwritable");
       s.fault(16.5, "documentsUnwritable");
       s.takeAndSavePicture(18);
     },
     "The folder ",
     [](const RunRecord& run) {
       EXPECT_TRUE(run.logStartingWith(
           "The folder " + (run.out / "unwritable" / "Pictures").string() + " cannot be written."));
       const auto alerts = run.named("alert");
       // Two folders fail, but the user is shown a single alert.
       ASSERT_EQ(alerts.size(), 1u);
       EXPECT_EQ(alerts[0]["title"], "Error");
       EXPECT_EQ(savedPictures(run), 1u) << "the picture saved before is gone";
     }},
    {"corrupt user defaults",
     [](FaultSetup& s) {
       s.options.configDir = s.dir / "config";
       fs::create_directories(s.options.configDir);
       // Cut off in the middle of a value, so it cannot be parsed.
       writeText(s.options.configDir / "defaults.json", "{\"ReviewRequestDontAsk\": tru");
     },
     "WARNING: user defaults reset, ",
     [](const RunRecord& run) {
       // The check sees only the run, so it finds the config folder beside "out", where inject put
       // it.
       const fs::path config = run.out.parent_path() / "config";
       EXPECT_TRUE(run.logStartingWith("WARNING: user defaults reset, ")
                       ->ends_with("(kept as defaults.json.corrupt)"));
       std::ifstream file(config / "defaults.json.corrupt");
       std::stringstream kept;
       kept << file.rdbuf();
       // The damaged text must be kept byte for byte under the new name, while a fresh, readable
       // defaults.json takes its place.
       EXPECT_EQ(kept.str(), "{\"ReviewRequestDontAsk\": tru");
       std::string error;
       EXPECT_TRUE(platform::readJsonFile(config / "defaults.json", &error))
           << "the new settings were not saved";
     }},
    {"sensor readings not numbers or out of range",
     [](FaultSetup& s) {
       s.action({{"t", 12}, {"lookAtGhost", true}});
       // Written as text because JSON has no number for NaN or infinity.
       s.scenario["sensors"]["samples"].push_back({{"t", 15}, {"heading", "nan"}});
       s.scenario["sensors"]["samples"].push_back({{"t", 15.5}, {"gravity", {"nan", 0, 0}}});
       s.scenario["sensors"]["samples"].push_back({{"t", 16}, {"gravity", {0, -50, 0}}});
       s.scenario["sensors"]["samples"].push_back({{"t", 16.5}, {"gravity", {0, "-inf", 0}}});
       s.action({{"t", 18}, {"tap", "butCamera"}});
     },
     "WARNING: heading sensor gave a reading that is not a number, ignored",
     [](const RunRecord& run) {
       const auto lines = run.logLines();
       // Two of the three gravity readings are not finite, "nan" and "-inf". The -50 is a number,
       // so it must not add a third warning.
       EXPECT_EQ(std::count(lines.begin(), lines.end(),
                            "WARNING: gravity sensor gave a reading that is not a number, ignored"),
                 2);
       // The picture at 18 comes after all the bad readings; they must not have spoiled the
       // direction of the view.
       expectPictureOfTheGhost(run);
     }},
};

TEST_P(HeadlessFaultsTest, IsToldAndTheAppGoesOnKeepingWhatItSaved) {
  const FaultCase& fault = GetParam();
  const RunRecord run = play("case", fault);
  if (fault.message.empty()) {
    // The value after << is read only when the check fails, and then the optional holds a line.
    EXPECT_FALSE(run.logStartingWith("ERROR")) << *run.logStartingWith("ERROR");
    EXPECT_FALSE(run.logStartingWith("WARNING")) << *run.logStartingWith("WARNING");
  } else {
    EXPECT_TRUE(run.logStartingWith(fault.message)) << "missing: " << fault.message;
  }
  expectTheAppGoesOn(run);
  // An empty std::function would throw when called, so rows with nullptr are skipped here.
  if (fault.check) fault.check(run);
}

// The yardstick of the microphone rows: the same question, mono and 16-bit, is answered.
TEST_F(HeadlessFaultsTest, TheQuestionInTheMicrophonesOwnFormatIsAnswered) {
  // play uses only the inject part of the case; the name and message are there to fill the struct
  // and are not checked.
  const RunRecord run =
      play("mono",
           {"none", [](FaultSetup& s) { s.askTheSpirits(kResources / "sounds" / "question.wav"); },
            "", nullptr});
  const auto answers = run.named("answer");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_NE(answers[0]["text"], "No question detected");
}

INSTANTIATE_TEST_SUITE_P(Faults, HeadlessFaultsTest, ::testing::ValuesIn(kFaultCases),
                         [](const ::testing::TestParamInfo<FaultCase>& tested) {
                           std::string name;
                           // Test names may hold only letters, digits and underscores: "24-bit
                           // microphone" becomes "24_bit_microphone". Two rows must not end up
                           // with the same name after this. The cast is needed because isalnum is
                           // undefined for negative chars.
                           for (char c : tested.param.fault)
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
