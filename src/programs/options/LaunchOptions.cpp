#include "programs/options/LaunchOptions.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <sstream>

#include "platform/exec/Clock.h"

namespace {

std::optional<double> parseNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (*end != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

const char* LaunchOptions::usage() {
  return "Usage: umbrascope [options]\n"
         "\n"
         "Umbrascope, a ghost-detection toy: the camera picture turns grey and glowing and\n"
         "simulated ghosts appear in it, anchored around you by compass heading and gravity.\n"
         "Opens a window when a display exists; plays the headless demo otherwise.\n"
         "\n"
         "Options:\n"
         "  --headless            run without a window, on virtual time\n"
         "  --seconds N           virtual seconds to play headless (default 120)\n"
         "  --out DIR             headless output folder (default out/headless)\n"
         "  --seed N              seed of the random source (default: the current time)\n"
         "  --snapshot-every S    seconds between headless snapshots (default 1)\n"
         "  --lang en|fr          language of the texts (default: the environment's)\n"
         "  --start-date ISO      absolute date at launch, e.g. 2026-12-13T20:00:00Z\n"
         "  --config-dir DIR      folder of the user defaults (headless default: inside --out)\n"
         "  --frame-stats         print the camera frame timing statistics when the app ends\n"
         "  --scenario FILE       headless: play this scenario (JSON) instead of the demo\n"
         "  --camera SOURCE       headless: virtual (default), a camera device or a video file\n"
         "  --mic SOURCE          headless: none, or a WAV file heard from the start\n"
         "  --speech-out DIR      headless: write each utterance there (default OUT/speech)\n"
         "  --version             show the version and exit\n"
         "  --help                show this text and exit\n";
}

LaunchOptions::Result LaunchOptions::parse(const std::vector<std::string>& args) {
  LaunchOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    auto missing = [&] { return Result{std::nullopt, "option " + arg + " needs a value"}; };
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--frame-stats") {
      options.frameStats = true;
    } else if (arg == "--seconds" || arg == "--snapshot-every") {
      auto v = value();
      if (!v) return missing();
      auto number = parseNumber(*v);
      if (!number || *number <= 0) {
        return {std::nullopt, arg + " takes a positive number of seconds, not '" + *v + "'"};
      }
      (arg == "--seconds" ? options.seconds : options.snapshotEvery) = *number;
    } else if (arg == "--seed") {
      auto v = value();
      if (!v) return missing();
      auto number = parseNumber(*v);
      if (!number || *number < 0 || *number > 4294967295.0 || std::floor(*number) != *number) {
        return {std::nullopt, "--seed takes a whole number from 0 to 4294967295, not '" + *v + "'"};
      }
      options.seed = static_cast<unsigned>(*number);
    } else if (arg == "--scenario" || arg == "--camera" || arg == "--mic") {
      auto v = value();
      if (!v || v->empty()) return missing();
      if (arg == "--scenario") options.scenarioFile = *v;
      if (arg == "--camera") options.camera = *v;
      if (arg == "--mic") options.microphone = *v;
    } else if (arg == "--out" || arg == "--config-dir" || arg == "--speech-out") {
      auto v = value();
      if (!v || v->empty()) return missing();
      (arg == "--out"          ? options.outDir
       : arg == "--config-dir" ? options.configDir
                               : options.speechOut) = *v;
    } else if (arg == "--lang") {
      auto v = value();
      if (!v) return missing();
      if (*v != "en" && *v != "fr")
        return {std::nullopt, "--lang takes en or fr, not '" + *v + "'"};
      options.language = *v;
    } else if (arg == "--start-date") {
      auto v = value();
      if (!v) return missing();
      options.startDate = parseIsoDate(*v);
      if (!options.startDate) {
        return {std::nullopt,
                "--start-date takes a date like 2026-12-13T20:00:00Z, not '" + *v + "'"};
      }
    } else {
      return {std::nullopt, "unknown option '" + arg + "'"};
    }
  }
  return {options, ""};
}

std::optional<double> parseIsoDate(const std::string& text) {
  std::tm tm{};
  std::istringstream in(text);
  in >> std::get_time(&tm, "%Y-%m-%d");
  if (in.fail()) return std::nullopt;
  if (in.peek() == 'T') {
    in.get();
    in >> std::get_time(&tm, "%H:%M:%S");
    if (in.fail()) return std::nullopt;
  }
  if (in.peek() == 'Z') in.get();
  if (in.peek() != EOF) return std::nullopt;
  const std::time_t seconds = timegm(&tm);
  if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
  return static_cast<double>(seconds) - platform::kReferenceDateOffset;
}
