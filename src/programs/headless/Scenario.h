#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace headless {

// What the headless user does, and when: how the device is held and turned, what is pressed,
// and when a snapshot is taken. Read from a JSON file (see the README) or the built-in default.
struct Scenario {
  struct Pan {
    double from = 0;              // heading at time 0, degrees
    double degreesPerSecond = 6;  // turning rate
  };
  // Values go to the device as they are, a broken sensor's NaN or infinity included.
  struct Sample {
    double t = 0;
    std::optional<double> heading;               // degrees
    std::optional<std::vector<double>> gravity;  // x, y, z in g
  };
  // Sensors read with noise: the scenario's pose is then the truth the room is seen from, and
  // the app's pose is what the camera's picture and these readings make of it.
  struct SensorNoise {
    double compass = 3;     // degrees, standard deviation of each compass reading
    double spike = 20;      // degrees a spike adds
    double spikeEvery = 0;  // seconds between spikes; 0: none
    double rate = 10;       // readings a second
    double lag = 0;         // seconds the readings are behind the truth
  };
  enum class ActionKind { Tap, Segue, Back, Record, Share, Alert, LookAtGhost, Key };
  struct Action {
    double t = 0;
    ActionKind kind = ActionKind::Back;
    std::string target;         // outlet, segue, key, or the activity a share sheet chooses
    int index = 0;              // alert button
    std::filesystem::path wav;  // microphone file of a recording
  };

  // What breaks during the run, from its time on.
  enum class FaultKind { CameraUnplugged, NoAudioOutput, PicturesUnwritable, DocumentsUnwritable };
  struct Fault {
    double t = 0;
    FaultKind kind = FaultKind::CameraUnplugged;
  };

  std::optional<Pan> pan;
  std::optional<SensorNoise> noise;
  std::vector<Sample> samples;
  std::vector<Action> actions;
  std::vector<double> snapshots;
  std::vector<Fault> faults;

  // The name a scenario file gives a fault ("cameraUnplugged", ...).
  // The key an action is written with, and the name of a fault.
  static const char* actionName(ActionKind kind);
  static const char* faultName(FaultKind kind);

  // Looks round the room, follows a ghost for a while, takes and saves a picture, asks one
  // question on the spiritism screen and comes back.
  static Scenario defaultScenario(const std::filesystem::path& questionWav);

  struct Checks {
    std::set<std::string> outlets;
    std::set<std::string> segues;
  };
  // Hours of sensor samples at ten a second; parsed, a file takes some twenty times its size.
  static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{8} << 20;
  // The scenario of a file of at most kMaxFileBytes, or a message naming what is wrong with it.
  // Relative WAV paths are taken from the file's folder.
  static std::variant<Scenario, std::string> load(const std::filesystem::path& file,
                                                  const Checks& checks);
  [[nodiscard]] static std::variant<Scenario, std::string> parse(
      const std::string& text, const std::filesystem::path& baseDir, const Checks& checks);
};

}  // namespace headless
