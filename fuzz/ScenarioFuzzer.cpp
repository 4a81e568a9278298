// Scenario files: a scenario is either refused with a reason or gives times that never run
// backwards and actions that name only what exists.
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzCheck.h"
#include "ScratchFolder.h"
#include "platform/system/WavFile.h"
#include "programs/headless/Scenario.h"

namespace {

// A sound that "record" actions may name by a relative path.
const std::filesystem::path& scenarioFolder() {
  // Made on the first call and kept for the later runs, so the sound is written once per process.
  // Its four mono samples are enough for a readable WAV file.
  static const std::filesystem::path folder = [] {
    const auto sound = platform::encodeWav16(8000, 1, {0, 1000, -1000, 0});
    ScratchFolder::write("scenario/question.wav", sound.data(), sound.size());
    return ScratchFolder::path() / "scenario";
  }();
  return folder;
}

// Infinity passes t >= 0, so it needs the test of its own.
bool isTime(double t) { return std::isfinite(t) && t >= 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using headless::Scenario;
  const Scenario::Checks checks{{"butCamera", "butSave"}, {"cam2spirit", "cam2set"}};
  // Passing the size keeps zero bytes inside the text instead of ending it at the first one.
  const auto result = Scenario::parse(std::string(reinterpret_cast<const char*>(data), size),
                                      scenarioFolder(), checks);
  if (const auto* message = std::get_if<std::string>(&result)) {
    FUZZ_CHECK(!message->empty());
    return 0;
  }
  const auto& scenario = std::get<Scenario>(result);
  if (scenario.pan) {
    FUZZ_CHECK(std::isfinite(scenario.pan->from) && std::isfinite(scenario.pan->degreesPerSecond));
  }
  double previous = 0;
  for (const auto& sample : scenario.samples) {
    // Equal times pass: 0, 1.5, 1.5 is accepted, while 1.5 followed by 1.0 aborts.
    FUZZ_CHECK(isTime(sample.t) && sample.t >= previous);
    previous = sample.t;
    FUZZ_CHECK(sample.heading || sample.gravity);
    if (sample.gravity) FUZZ_CHECK(sample.gravity->size() == 3);
  }
  // An accepted scenario is JSON, and its actions are the document's, in order.
  const auto document = nlohmann::json::parse(data, data + size);
  // The parse above throws on text that is not JSON and nothing here catches it, so wrongly
  // accepting such text also ends the run. Actions are ordered among themselves, hence the restart
  // from zero.
  previous = 0;
  for (std::size_t i = 0; i < scenario.actions.size(); ++i) {
    const auto& action = scenario.actions[i];
    FUZZ_CHECK(isTime(action.t) && action.t >= previous);
    previous = action.t;
    switch (action.kind) {
      case Scenario::ActionKind::Tap:
        FUZZ_CHECK(checks.outlets.count(action.target));
        break;
      case Scenario::ActionKind::Segue:
        FUZZ_CHECK(checks.segues.count(action.target));
        break;
      case Scenario::ActionKind::Record:
        // Reading the sound back proves that the action's path leads to a usable file, not merely
        // that a name was given.
        FUZZ_CHECK(platform::readWav(action.wav, nullptr));
        break;
      case Scenario::ActionKind::Alert:
        // Comparing entry i with action i also shows an alert that the parser moved to another
        // place.
        FUZZ_CHECK(action.index >= 0 && document["actions"][i]["alert"] == action.index);
        break;
      default:
        break;
    }
  }
  previous = 0;
  for (double t : scenario.snapshots) {
    FUZZ_CHECK(isTime(t) && t >= previous);
    previous = t;
  }
  return 0;
}
