/*
 * Turns a scenario's JSON text into a checked Scenario, or into a message that names the faulty
 * field. load reads the file and hands its text to parse, which runs parseDocument over the parsed
 * JSON; that goes section by section through small readers. Each reader gets a path such as
 * "actions[2]" for its messages and throws a Refusal at the first fault, which parse catches and
 * returns as text. Nothing half-read gets out. The tables of action and fault names serve both
 * reading and the names given back to callers.
 */
#include "programs/headless/Scenario.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <utility>

#include "platform/system/FileReading.h"
#include "platform/system/WavFile.h"
#include "platform/ui/KeyTable.h"

namespace headless {
namespace {

using nlohmann::json;

// Every action a scenario may name, under the key it is written with.
constexpr std::pair<Scenario::ActionKind, const char*> kActions[] = {
    {Scenario::ActionKind::Tap, "tap"},
    {Scenario::ActionKind::Segue, "segue"},
    {Scenario::ActionKind::Back, "back"},
    {Scenario::ActionKind::Record, "record"},
    {Scenario::ActionKind::Share, "share"},
    {Scenario::ActionKind::Alert, "alert"},
    {Scenario::ActionKind::LookAtGhost, "lookAtGhost"},
    {Scenario::ActionKind::Key, "key"}};

// The match is exact, upper and lower case included: "lookAtGhost" is found, "lookatghost" gives
// nullopt and is refused by actionOf.
std::optional<Scenario::ActionKind> actionNamed(const std::string& key) {
  for (const auto& [kind, name] : kActions) {
    if (key == name) return kind;
  }
  return std::nullopt;
}

std::string actionNames() {
  std::string names;
  for (const auto& [kind, name] : kActions)
    names += (names.empty() ? "" : ", ") + std::string(name);
  return names;
}

// The keys a key action may name, as its refusal lists them.
std::string keyNames() {
  std::string names;
  for (const auto& key : platform::keyTable()) {
    // Letters (one character: shortcuts, J) go under "a letter" at the end.
    if (key.forAppWindow() && key.name.size() > 1) {
      names += std::string(key.name) + ", ";
    }
  }
  // Cuts the ", " left after the last name. This counts on the key table giving at least one name
  // longer than a letter, as an empty text has no two characters to drop.
  names.resize(names.size() - 2);
  return names + " or a letter A to Z";
}

// parseFaults searches this list, so a new fault kind has to be added here, in faultName and in
// the text of the refusal there.
constexpr Scenario::FaultKind kFaultKinds[] = {
    Scenario::FaultKind::CameraUnplugged, Scenario::FaultKind::NoAudioOutput,
    Scenario::FaultKind::PicturesUnwritable, Scenario::FaultKind::DocumentsUnwritable};

// Thrown inside parsing only; load/parse turn it into the message.
struct Refusal {
  std::string message;
};

// Being noreturn, it lets a function such as sensorValue end on a refusal without a return value.
[[noreturn]] void refuse(const std::string& message) { throw Refusal{message}; }

// Reads a required number. With where "sensors.samples[3]" and key "t", the refusal reads
// "sensors.samples[3].t is missing". Callers with an optional field test contains first.
double number(const json& object, const std::string& key, const std::string& where) {
  if (!object.contains(key)) refuse(where + "." + key + " is missing");
  const json& value = object.at(key);
  if (!value.is_number()) refuse(where + "." + key + " must be a number");
  return value.get<double>();
}

// Times count in seconds from the start of the run, so 0 is allowed and -0.5 is refused.
double time(const json& object, const std::string& where) {
  const double t = number(object, "t", where);
  if (t < 0) refuse(where + ".t must not be negative");
  return t;
}

// Equal times pass, so two entries may share a moment: 5 after 5 is accepted, 4 after 5 is
// refused. Callers start with previous at 0, which no first entry can fall below because time has
// already refused negative values.
void inOrder(double previous, double t, const std::string& where) {
  if (t < previous) {
    std::ostringstream message;
    message << where << ".t goes backwards (" << t << " after " << previous << ")";
    refuse(message.str());
  }
}

// A sensor reading: a number, or "nan", "inf" or "-inf" as a broken sensor gives them (JSON has
// no words of its own for these).
double sensorValue(const json& value, const std::string& where) {
  if (value.is_number()) return value.get<double>();
  // Comparing a json value with a text is false for another type, so null, true or an array falls
  // through to the refusal without a type check.
  if (value == "nan") return std::numeric_limits<double>::quiet_NaN();
  if (value == "inf") return std::numeric_limits<double>::infinity();
  if (value == "-inf") return -std::numeric_limits<double>::infinity();
  refuse(where + " must be a number, \"nan\", \"inf\" or \"-inf\"");
}

std::string text(const json& value, const std::string& where) {
  // The type is tested before get, which throws a json exception on a mismatch. While the document
  // is walked, parse catches Refusal alone, so a reader has to check types itself.
  if (!value.is_string() || value.get<std::string>().empty())
    refuse(where + " must be a non-empty text");
  return value.get<std::string>();
}

// A field left out keeps its default: {} is a pan from 0 at 6 degrees a second. A negative rate is
// accepted and turns the other way.
Scenario::Pan parsePan(const json& pan) {
  if (!pan.is_object()) refuse("sensors.pan must be an object");
  Scenario::Pan parsed;
  if (pan.contains("from")) parsed.from = number(pan, "from", "sensors.pan");
  if (pan.contains("degreesPerSecond")) {
    parsed.degreesPerSecond = number(pan, "degreesPerSecond", "sensors.pan");
  }
  return parsed;
}

Scenario::SensorNoise parseNoise(const json& noise) {
  if (!noise.is_object()) refuse("sensors.noise must be an object");
  Scenario::SensorNoise parsed;
  // Pairs each key with a pointer to the member it fills, so one loop applies the same rule to all
  // five fields. A new noise field needs an entry here to be read.
  for (const auto& [key, field] : {std::pair{"compass", &Scenario::SensorNoise::compass},
                                   {"spike", &Scenario::SensorNoise::spike},
                                   {"spikeEvery", &Scenario::SensorNoise::spikeEvery},
                                   {"rate", &Scenario::SensorNoise::rate},
                                   {"lag", &Scenario::SensorNoise::lag}}) {
    if (!noise.contains(key)) continue;
    const double value = number(noise, key, "sensors.noise");
    if (!std::isfinite(value) || value < 0)
      refuse(std::string("sensors.noise.") + key + " must not be negative");
    parsed.*field = value;
  }
  // Tested after the loop, which lets 0 through: a rate of 0 would leave no interval between
  // readings. 1000 is accepted, 1000.5 refused, and a missing rate passes with its default of 10.
  if (!(parsed.rate > 0 && parsed.rate <= 1000))
    refuse("sensors.noise.rate must be above 0 and at most 1000");
  return parsed;
}

// Fields other than t, heading and gravity are ignored here, unlike in faults and actions, where
// an unknown field is refused.
std::vector<Scenario::Sample> parseSamples(const json& samples) {
  if (!samples.is_array()) refuse("sensors.samples must be an array");
  std::vector<Scenario::Sample> parsed;
  double previous = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const std::string where = "sensors.samples[" + std::to_string(i) + "]";
    const json& sample = samples[i];
    if (!sample.is_object()) refuse(where + " must be an object");
    Scenario::Sample s;
    s.t = time(sample, where);
    inOrder(previous, s.t, where);
    previous = s.t;
    if (sample.contains("heading")) s.heading = sensorValue(sample["heading"], where + ".heading");
    if (sample.contains("gravity")) {
      const json& g = sample["gravity"];
      if (!g.is_array() || g.size() != 3) refuse(where + ".gravity must be three numbers");
      // Creates the empty vector inside the optional, so the loop can append to it. After the loop
      // it holds exactly three values, which ScenarioPlayer::apply relies on when it indexes them.
      s.gravity.emplace();
      for (std::size_t k = 0; k < 3; ++k) {
        s.gravity->push_back(sensorValue(g[k], where + ".gravity[" + std::to_string(k) + "]"));
      }
    }
    // A sample may set just one of the two, and the other then stays as it was on the device. One
    // with neither would do nothing, so it is taken for a mistake.
    if (!s.heading && !s.gravity) refuse(where + " needs a heading or a gravity");
    parsed.push_back(std::move(s));
  }
  return parsed;
}

// The one action an entry holds besides its time: its name and kind.
std::pair<std::string, Scenario::ActionKind> actionOf(const json& action,
                                                      const std::string& where) {
  // Kept optional to tell none, one and two actions apart. {"t": 5, "tap": "butRec"} gives {"tap",
  // Tap}; {"t": 5} alone has no action, and a further action key is refused.
  std::optional<std::pair<std::string, Scenario::ActionKind>> found;
  for (const auto& [key, value] : action.items()) {
    if (key == "t") continue;
    const auto named = actionNamed(key);
    if (!named) {
      // NOLINTNEXTLINE(performance-inefficient-string-concatenation): a refusal, made once
      refuse(where + ": unknown action '" + key + "' (expected one of " + actionNames() + ")");
    }
    // NOLINTNEXTLINE(performance-inefficient-string-concatenation): a refusal, made once
    if (found) refuse(where + " has two actions ('" + found->first + "' and '" + key + "')");
    found.emplace(key, *named);
  }
  if (!found) refuse(where + " has no action");
  return *found;
}

// Turns one entry into an action: time first, then the kind, then the value as that kind needs it.
// Names and files are checked here, so a misspelt outlet is refused on reading and not in the
// middle of a run.
Scenario::Action parseAction(const json& action, const std::string& where,
                             const std::filesystem::path& baseDir, const Scenario::Checks& checks) {
  if (!action.is_object()) refuse(where + " must be an object");
  Scenario::Action parsed;
  parsed.t = time(action, where);
  // Here kind is the key as written and named is the enum value. The key is used to fetch the
  // value and to build the field path, as in "actions[0].tap".
  const auto [kind, named] = actionOf(action, where);
  parsed.kind = named;
  const json& value = action.at(kind);
  const std::string field = where + "." + kind;
  switch (parsed.kind) {
    case Scenario::ActionKind::Tap:
      parsed.target = text(value, field);
      if (!checks.outlets.count(parsed.target)) {
        refuse(field + ": unknown outlet '" + parsed.target + "'");
      }
      break;
    case Scenario::ActionKind::Segue:
      parsed.target = text(value, field);
      if (!checks.segues.count(parsed.target)) {
        refuse(field + ": unknown segue '" + parsed.target + "'");
      }
      break;
    case Scenario::ActionKind::Back:
    case Scenario::ActionKind::LookAtGhost:
      // These actions take no argument, so the value must be the JSON true itself; false, 1 and
      // "true" are refused.
      if (value != true) refuse(field + " must be true");
      break;
    case Scenario::ActionKind::Record: {
      parsed.wav = text(value, field);
      // An absolute path is kept as it is; a relative one is joined to the scenario's folder.
      if (parsed.wav.is_relative()) parsed.wav = baseDir / parsed.wav;
      std::string error;
      // Reads the whole file as a test and drops the result; the microphone opens it again when
      // the action is played. An empty error after a failed read is reported as a missing file.
      if (!platform::readWav(parsed.wav, &error)) {
        refuse(field + ": cannot read WAV file '" + value.get<std::string>() +
               "': " + (error.empty() ? "no such file" : error));
      }
      break;
    }
    // The activity is checked for being a non-empty text and no more, as Checks holds no list of
    // activities.
    case Scenario::ActionKind::Share:
      parsed.target = text(value, field);
      break;
    case Scenario::ActionKind::Key:
      parsed.target = text(value, field);
      if (!platform::appWindowRole(parsed.target)) {
        refuse(field + ": unknown key '" + parsed.target + "' (expected " + keyNames() + ")");
      }
      break;
    case Scenario::ActionKind::Alert:
      // Read wide first: a narrowing read would wrap 2^32 round to button 0.
      if (!value.is_number_integer() || value.get<std::int64_t>() < 0 ||
          value.get<std::int64_t>() > std::numeric_limits<int>::max()) {
        refuse(field + " must be a button index (0, 1, 2...)");
      }
      // The range was checked above, so the cast loses nothing: 2147483647 is the highest index
      // accepted. Whether the alert has such a button is found out when the action is played.
      parsed.index = static_cast<int>(value.get<std::int64_t>());
      break;
  }
  return parsed;
}

std::vector<Scenario::Fault> parseFaults(const json& faults) {
  if (!faults.is_array()) refuse("faults must be an array");
  std::vector<Scenario::Fault> parsed;
  double previous = 0;
  for (std::size_t i = 0; i < faults.size(); ++i) {
    const std::string where = "faults[" + std::to_string(i) + "]";
    const json& fault = faults[i];
    if (!fault.is_object()) refuse(where + " must be an object");
    for (const auto& [key, value] : fault.items()) {
      if (key != "t" && key != "fault") {
        // NOLINTNEXTLINE(performance-inefficient-string-concatenation): a refusal, made once
        refuse(where + ": unknown field '" + key + "' (expected t, fault)");
      }
    }
    Scenario::Fault f;
    f.t = time(fault, where);
    inOrder(previous, f.t, where);
    previous = f.t;
    if (!fault.contains("fault")) refuse(where + ".fault is missing");
    const std::string name = text(fault["fault"], where + ".fault");
    // Compares with faultName, so the spelling accepted here is the one that function gives.
    const auto* kind =
        std::find_if(std::begin(kFaultKinds), std::end(kFaultKinds),
                     [&](Scenario::FaultKind k) { return name == Scenario::faultName(k); });
    if (kind == std::end(kFaultKinds)) {
      // NOLINTBEGIN(performance-inefficient-string-concatenation): a refusal, made once
      refuse(
          where + ".fault: unknown fault '" + name +
          "' (expected cameraUnplugged, noAudioOutput, picturesUnwritable, documentsUnwritable)");
      // NOLINTEND(performance-inefficient-string-concatenation)
    }
    f.kind = *kind;
    parsed.push_back(f);
  }
  return parsed;
}

Scenario parseDocument(const json& document, const std::filesystem::path& baseDir,
                       const Scenario::Checks& checks) {
  if (!document.is_object()) refuse("the scenario must be a JSON object");
  for (const auto& [key, value] : document.items()) {
    // An unknown section is refused, so that a misspelt "action" does not pass for a scenario
    // without actions.
    if (key != "sensors" && key != "actions" && key != "snapshots" && key != "faults") {
      refuse("unknown field '" + key + "' (expected sensors, actions, snapshots, faults)");
    }
  }
  Scenario scenario;
  // Each section is optional, and one left out keeps the Scenario's empty default.
  if (document.contains("sensors")) {
    const json& sensors = document["sensors"];
    if (!sensors.is_object()) refuse("sensors must be an object");
    if (sensors.contains("pan")) scenario.pan = parsePan(sensors["pan"]);
    if (sensors.contains("samples")) scenario.samples = parseSamples(sensors["samples"]);
    if (sensors.contains("noise")) scenario.noise = parseNoise(sensors["noise"]);
  }
  if (document.contains("actions")) {
    const json& actions = document["actions"];
    if (!actions.is_array()) refuse("actions must be an array");
    double previous = 0;
    for (std::size_t i = 0; i < actions.size(); ++i) {
      const std::string where = "actions[" + std::to_string(i) + "]";
      scenario.actions.push_back(parseAction(actions[i], where, baseDir, checks));
      // The order is checked after the entry has been stored. That does no harm, as a refusal
      // throws away the whole scenario.
      inOrder(previous, scenario.actions.back().t, where);
      previous = scenario.actions.back().t;
    }
  }
  if (document.contains("snapshots")) {
    const json& snapshots = document["snapshots"];
    if (!snapshots.is_array()) refuse("snapshots must be an array of times");
    double previous = 0;
    for (std::size_t i = 0; i < snapshots.size(); ++i) {
      const std::string where = "snapshots[" + std::to_string(i) + "]";
      // is_number has to come first, because get<double> throws on a text or an array.
      if (!snapshots[i].is_number() || snapshots[i].get<double>() < 0) {
        refuse(where + " must be a time in seconds");
      }
      const double t = snapshots[i].get<double>();
      if (t < previous) refuse(where + " goes backwards");
      previous = t;
      scenario.snapshots.push_back(t);
    }
  }
  if (document.contains("faults")) scenario.faults = parseFaults(document["faults"]);
  return scenario;
}

}  // namespace

// Searches the table that actionNamed reads, so both directions agree. A kind missing from the
// table gives an empty name.
const char* Scenario::actionName(ActionKind kind) {
  for (const auto& [listed, name] : kActions) {
    if (listed == kind) return name;
  }
  return "";
}

const char* Scenario::faultName(FaultKind kind) {
  switch (kind) {
    case FaultKind::CameraUnplugged:
      return "cameraUnplugged";
    case FaultKind::NoAudioOutput:
      return "noAudioOutput";
    case FaultKind::PicturesUnwritable:
      return "picturesUnwritable";
    case FaultKind::DocumentsUnwritable:
      return "documentsUnwritable";
  }
  return "";
}

// Works in two steps with separate catches: errors of the JSON syntax come from the library and
// get a prefix, while faults in the content arrive as a Refusal whose message is already complete.
std::variant<Scenario, std::string> Scenario::parse(const std::string& text,
                                                    const std::filesystem::path& baseDir,
                                                    const Checks& checks) {
  json document;
  try {
    document = json::parse(text);
  } catch (const json::exception& error) {  // also a number too large for a double (1e999)
    return std::string("not valid JSON: ") + error.what();
  }
  try {
    return parseDocument(document, baseDir, checks);
  } catch (const Refusal& refusal) {
    return refusal.message;
  }
}

std::variant<Scenario, std::string> Scenario::load(const std::filesystem::path& file,
                                                   const Checks& checks) {
  const platform::FileBytes read = platform::readBoundedFile(file, kMaxFileBytes);
  // A missing file gets its own message with the path; other failures, such as a file above the
  // size limit, pass on the reader's text.
  if (read.outcome == platform::FileBytes::Outcome::Missing) return "cannot read " + file.string();
  if (!read) return read.error;
  // The file's folder becomes the base for WAV paths: "runs/a.json" naming "q.wav" leads to
  // "runs/q.wav".
  return parse(std::string(read.bytes.begin(), read.bytes.end()), file.parent_path(), checks);
}

// Built directly and not through parse, so its outlet and segue names and the WAV file are not
// checked here. They have to be kept in step with the app by hand.
Scenario Scenario::defaultScenario(const std::filesystem::path& questionWav) {
  Scenario scenario;
  // At 6 degrees a second a full turn takes 60 s, so the heading has reached 240 when LookAtGhost
  // ends the pan at 40 s.
  scenario.pan = Pan{0, 6};
  // Once a ghost has shown itself, turn to it, photograph it and save the picture.
  scenario.actions = {
      {40, ActionKind::LookAtGhost, "", 0, {}},
      {55, ActionKind::Tap, "butCamera", 0, {}},
      {58, ActionKind::Tap, "butSave", 0, {}},
      {62, ActionKind::Back, "", 0, {}},
      {70, ActionKind::Segue, "cam2spirit", 0, {}},
      {73, ActionKind::Record, "", 0, questionWav},
      {90, ActionKind::Back, "", 0, {}},
  };
  return scenario;
}

}  // namespace headless
