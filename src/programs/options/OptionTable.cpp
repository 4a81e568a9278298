/*
 * Defines the command line's options as rows of data, each with its help text and the setter that
 * checks a value and stores it in a LaunchOptions. optionTable joins three groups of rows into one
 * list, which the parser searches with findOption and which --help and the manual page print in
 * the same order. A setter answers Taken, Missing or Refused and prints nothing; the parser makes
 * the message, using the row's own wording of what it takes. A setter may have written its field
 * before refusing, which is harmless because the parser then drops the options.
 */
#include "programs/options/OptionTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>
#include <string_view>

#include "programs/options/LaunchOptions.h"

namespace {

using enum OptionScope;
using enum OptionValue;
using Setter = std::function<OptionValue(LaunchOptions&, const std::string&)>;

// A decimal number and nothing else: no hexadecimal ("0x10"), no space or plus sign before it,
// no infinity, all of which strtod takes.
std::optional<double> parseNumber(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  // from_chars stops at the first character it cannot use, so "12abc" is caught by `stop != end`
  // and an empty text by `error`. It does read "inf" and "nan", hence the isfinite test. An
  // exponent is accepted: "1e3" is 1000.
  const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// A whole decimal number of the type's range, all of `text`.
std::optional<int> parseSide(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  // "640.5" stops at the point and is refused, and a number too large for int sets `error`. A
  // minus sign passes, so the caller has to check the range.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// The pointer to member lets one function serve the boolean options. The value is ignored: these
// rows have an empty `value`, so the parser passes an empty string.
Setter flag(bool LaunchOptions::*field) {
  return [field](LaunchOptions& options, const std::string&) {
    options.*field = true;
    return Taken;
  };
}

// A name or a path, kept as given.
template <typename Field>
Setter named(Field LaunchOptions::*field) {
  // Works for both string and path fields. An empty argument, as in --out "", counts as a missing
  // value, because an empty field means that the option was not given.
  return [field](LaunchOptions& options, const std::string& value) {
    if (value.empty()) return Missing;
    options.*field = value;
    return Taken;
  };
}

OptionValue setSeconds(LaunchOptions& options, const std::string& value) {
  const auto number = parseNumber(value);
  // The limits are 0 excluded and 86400 included. `!number` must come first, since the other tests
  // read the number.
  if (!number || *number <= 0 || *number > LaunchOptions::kMaxSeconds) return Refused;
  options.seconds = *number;
  return Taken;
}

OptionValue setSnapshotEvery(LaunchOptions& options, const std::string& value) {
  const auto number = parseNumber(value);
  // A little below a frame's time still means every frame.
  if (!number || *number < LaunchOptions::kMinSnapshotEvery * (1 - 1e-4)) return Refused;
  // The limit is 0.9999 of 1/30, so 0.033333 is taken and 0.0333 is refused. There is no upper
  // limit.
  options.snapshotEvery = *number;
  return Taken;
}

OptionValue setSeed(LaunchOptions& options, const std::string& value) {
  const auto number = parseNumber(value);
  // 4294967295 is the largest 32-bit unsigned value. The range is checked on the double because
  // converting one out of range to unsigned is undefined; the floor test refuses "1.5" but lets
  // "1e3" through as 1000.
  if (!number || *number < 0 || *number > 4294967295.0 || std::floor(*number) != *number) {
    return Refused;
  }
  options.seed = static_cast<unsigned>(*number);
  return Taken;
}

OptionValue setStartDate(LaunchOptions& options, const std::string& value) {
  options.startDate = parseIsoDate(value);
  // parseIsoDate gives nothing for a text it cannot read, an empty one included, so the field
  // itself tells the outcome.
  return options.startDate ? Taken : Refused;
}

OptionValue setVideo(LaunchOptions& options, const std::string& value) {
  if (value.empty()) return Missing;
  options.video = value;
  // The comparison is exact: "run.MP4" is refused, and so is a file named just ".mp4", which has
  // no extension for std::filesystem.
  const auto kind = options.video.extension();
  return kind == ".mp4" || kind == ".webp" ? Taken : Refused;
}

OptionValue setVideoSize(LaunchOptions& options, const std::string& value) {
  // Split at the first 'x': "320x568" gives "320" and "568". A second 'x' stays in the height,
  // which parseSide then refuses, as it does an empty side.
  const auto cross = value.find('x');
  if (cross == std::string::npos) return Refused;
  const auto width = parseSide(std::string_view(value).substr(0, cross));
  const auto height = parseSide(std::string_view(value).substr(cross + 1));
  // Even sides, as the movie's colour planes need, from a thumbnail to a 4K picture.
  const auto fits = [](std::optional<int> side) {
    return side && *side >= 16 && *side <= 4096 && *side % 2 == 0;
  };
  // Both sides are checked before either is stored, so the picture size changes as a pair or not
  // at all.
  if (!fits(width) || !fits(height)) return Refused;
  options.videoWidth = *width;
  options.videoHeight = *height;
  return Taken;
}

OptionValue setCameraFieldOfView(LaunchOptions& options, const std::string& value) {
  char* end = nullptr;
  const double degrees = std::strtod(value.c_str(), &end);
  // The range is written as a negation so that NaN, which strtod can return and which fails every
  // comparison, is refused too. The `*end` test refuses trailing text such as "30deg".
  if (value.empty() || *end != '\0' || !(degrees >= 10 && degrees <= 170)) return Refused;
  options.cameraFieldOfView = degrees;
  return Taken;
}

OptionValue setSensors(LaunchOptions& options, const std::string& value) {
  const auto& names = LaunchOptions::kSensorChoices;
  // The same list supplies the value shown in --help and the wording of the refusal, so a new
  // choice is added in kSensorChoices alone. Case matters.
  if (std::find(names.begin(), names.end(), value) == names.end()) return Refused;
  options.sensors = value;
  return Taken;
}

Setter language(std::vector<std::string> languages) {
  // The list is moved into the setter because the setter lives on in the table after this call has
  // returned.
  return [languages = std::move(languages)](LaunchOptions& options, const std::string& value) {
    // Without resources there is nothing to choose from; that they are missing is told later.
    if (!languages.empty() &&
        std::find(languages.begin(), languages.end(), value) == languages.end()) {
      return Refused;
    }
    options.language = value;
    return Taken;
  };
}

// "en|fr", what --help shows as --lang's value.
std::string choices(const std::vector<std::string>& words) {
  std::string joined;
  for (const auto& word : words) joined += (joined.empty() ? "" : "|") + word;
  // The fallback matters beyond --help: the parser takes a row with an empty `value` for a switch,
  // so without it --lang would stop consuming its argument when no language is found.
  return joined.empty() ? "LANG" : joined;
}

// "en or fr", "en, fr or xx".
std::string oneOf(const std::vector<std::string>& words) {
  std::string joined;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // For three words the separators are nothing, ", " and " or "; for two, nothing and " or ". An
    // empty list gives an empty text.
    joined += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
  }
  return joined;
}

}  // namespace

// The alias is left out, so --help lists "--help" without its "-h".
std::string Option::synopsis() const { return value.empty() ? name : name + " " + value; }

std::string Option::description() const {
  // The prefix goes before the first line of the help only; a caller that prints several lines
  // indents the rest itself.
  switch (scope) {
    case Headless:
      return "headless: " + help;
    case Window:
      return "window: " + help;
    case Both:
      break;
  }
  return help;
}

namespace {

// Each table row: name, value, scope, help, parser, what it takes, alias, why a headless run
// refuses it.

// How a run goes: with or without a window, for how long, where, in which language.
std::vector<Option> runOptions(const std::vector<std::string>& languages) {
  using O = LaunchOptions;
  // Fields left out at the end of a row keep their defaults. The limits and defaults quoted in
  // these texts are typed by hand, so changing kMaxSeconds, kMinSnapshotEvery or a default in
  // LaunchOptions means changing the words here as well.
  return {
      {"--headless", "", Both, "run without a window, on virtual time", flag(&O::headless)},
      {"--seconds", "N", Headless, "virtual seconds to play (default 120, max 86400)", setSeconds,
       "a number of seconds above 0 and at most 86400"},
      {"--out", "DIR", Headless, "output folder (default out/headless)", named(&O::outDir)},
      {"--overwrite", "", Headless, "replace an earlier run's files in --out", flag(&O::overwrite)},
      {"--seed", "N", Both, "seed of the random source (default: the current time)", setSeed,
       "a whole number from 0 to 4294967295"},
      {"--snapshot-every", "S", Headless, "seconds between snapshots (default 1, min 1/30)",
       setSnapshotEvery, "at least 1/30 of a second (0.0334)"},
      {"--lang", choices(languages), Both, "language of the texts (default: the environment's)",
       language(languages), oneOf(languages)},
      {"--start-date", "ISO", Headless, "absolute date at launch, e.g. 2026-12-13T20:00:00Z",
       setStartDate, "a date like 2026-12-13T20:00:00Z"},
      {"--config-dir", "DIR", Both, "folder of the user defaults (headless default: inside --out)",
       named(&O::configDir)},
      {"--frame-stats", "", Both,
       "print the camera frame timing statistics when the app ends\n"
       "(ghosts placed, grey and glow, hand-over to the window; not\n"
       "the window's own drawing nor the camera's decoding)",
       flag(&O::frameStats)},
  };
}

// What the app sees, hears and turns with.
std::vector<Option> deviceOptions() {
  using O = LaunchOptions;
  // The empty string in the --sensors row holds the alias's place so that the last text lands in
  // `headlessRefusal`. noteScope puts the option's name before that text, so it has to read on
  // from it: "--sensors chooses the window's sensors; ...". A Window row needs such a text.
  return {
      {"--camera", "SOURCE", Both,
       "virtual, a camera device (/dev/video0) or a video file\n"
       "(default: virtual headless, the first webcam in the window)",
       named(&O::camera)},
      {"--camera-fov", "DEGREES", Both,
       "the degrees across a real camera's picture, by which its\n"
       "picture's motion turns the view (default 30)",
       setCameraFieldOfView, "a number of degrees from 10 to 170"},
      {"--list-cameras", "", Both, "list the camera devices of this machine and exit",
       flag(&O::listCameras)},
      {"--sensors", choices(O::kSensorChoices), Window,
       "what turns the device: the kernel's sensors (iio), Qt's (qt),\n"
       "or the arrow keys and the mouse (keys); auto (the default):\n"
       "the kernel's, then Qt's, else the keys",
       setSensors, oneOf(O::kSensorChoices), "",
       "chooses the window's sensors; a headless run turns as its scenario says"},
      {"--list-sensors", "", Both,
       "list the orientation sensors of this machine, what they read\nnow, and exit",
       flag(&O::listSensors)},
      {"--mic", "SOURCE", Both,
       "none, or a WAV file heard from the start (default: the\n"
       "scenario's headless, the default microphone in the window)",
       named(&O::microphone)},
  };
}

// What a run plays and keeps, the journal, and the questions answered at once.
std::vector<Option> outputOptions() {
  using O = LaunchOptions;
  // Switches leave "what it takes" empty because their setter does not refuse. --help still spells
  // out that empty text to reach the alias after it.
  return {
      {"--scenario", "FILE", Headless, "play this scenario (JSON) instead of the demo",
       named(&O::scenarioFile)},
      {"--speech-out", "DIR", Headless, "write each utterance there (default OUT/speech)",
       named(&O::speechOut)},
      {"--video", "FILE", Headless,
       "record the run as a movie (.mp4: H.264 and AAC;\n"
       ".webp: an animated preview without sound)",
       setVideo, "a file ending in .mp4 or .webp"},
      {"--video-size", "WxH", Headless, "the movie's picture size (default 640x1136)", setVideoSize,
       "even WIDTHxHEIGHT from 16 to 4096, like 320x568"},
      {"--record", "", Window, "record the session from the start (V toggles)", flag(&O::record),
       "", "", "records the window; a headless run records with --video FILE.mp4"},
      {"--journal", "", Window, "open on the journal of the kept sessions (J opens it later)",
       flag(&O::journal), "", "",
       "shows the window's journal; a headless run writes its own in OUT"},
      {"--report", "SESSION", Both,
       "write a session's report as a web page (with --to) and exit:\n"
       "a session folder, or the --out folder of a headless run",
       named(&O::reportSession)},
      {"--to", "FILE", Both, "the report's file (its media go in FILE's name + _media/)",
       named(&O::reportTo)},
      {"--list-sessions", "", Both, "list the sessions the window kept, the newest first, and exit",
       flag(&O::listSessions)},
      {"--version", "", Both, "show the version and exit", flag(&O::version)},
      {"--help", "", Both, "show this text and exit", flag(&O::help), "", "-h"},
  };
}

}  // namespace

std::vector<Option> optionTable(const std::vector<std::string>& languages) {
  std::vector<Option> table = runOptions(languages);
  // The two functions take no arguments and so can be looped over as pointers; runOptions is
  // called apart because it needs the languages. Their order here is the order in --help and in
  // the manual page.
  for (auto* part : {deviceOptions, outputOptions}) {
    auto options = part();
    // `options` is a local about to go, so its rows are moved rather than copied with their
    // strings and setters.
    table.insert(table.end(), std::make_move_iterator(options.begin()),
                 std::make_move_iterator(options.end()));
  }
  return table;
}

// The pointer given back points into `table`, so the table must outlive it and stay unchanged
// meanwhile. Nothing found gives null.
const Option* findOption(const std::vector<Option>& table, const std::string& name) {
  const auto found = std::find_if(table.begin(), table.end(), [&](const Option& option) {
    // Without the test for an empty alias, an empty argument would match the first row that has
    // none.
    return option.name == name || (!option.alias.empty() && option.alias == name);
  });
  return found == table.end() ? nullptr : &*found;
}
