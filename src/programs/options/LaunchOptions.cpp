/*
 * Reads the command line into a LaunchOptions, or into a message for the first argument that is
 * wrong. parse() goes through the arguments once, from left to right, and judges each by its own
 * form only; it touches no files. Questions that depend on the machine or on the kind of run are
 * left to inputProblem() and windowRefusal(), which the caller asks afterwards. The texts returned
 * carry no program name, so the caller can add its own prefix.
 */
#include "programs/options/LaunchOptions.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <sstream>

#include "platform/exec/Clock.h"
#include "platform/system/WavFile.h"

namespace {

// Takes the whole text or nothing: "12x" stops strtod at the x and is refused, while "1e3" gives
// 1000. Infinity and NaN, which strtod also reads, are refused, so callers need only compare
// ranges.
std::optional<double> parseNumber(const std::string& text) {
  // Without this test an empty text would pass as 0, since strtod converts nothing and leaves end
  // on the terminator.
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (*end != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

// Limits and defaults are written out here by hand. Changing kMaxSeconds, kMinSnapshotEvery, the
// default length or the movie size means changing this text too, and the messages in parse() that
// quote the same numbers.
const char* LaunchOptions::usage() {
  return "Usage: umbrascope [options]\n"
         "\n"
         "Umbrascope, a ghost-detection toy: the camera picture turns grey and glowing and\n"
         "simulated ghosts appear in it, anchored around you by compass heading and gravity.\n"
         "Opens a window when a display exists; plays the headless demo otherwise.\n"
         "\n"
         "Options:\n"
         "  --headless            run without a window, on virtual time\n"
         "  --seconds N           headless: virtual seconds to play (default 120, max 86400)\n"
         "  --out DIR             headless: output folder (default out/headless)\n"
         "  --overwrite           headless: replace an earlier run's files in --out\n"
         "  --seed N              seed of the random source (default: the current time)\n"
         "  --snapshot-every S    headless: seconds between snapshots (default 1, min 1/30)\n"
         "  --lang en|fr          language of the texts (default: the environment's)\n"
         "  --start-date ISO      headless: absolute date at launch, e.g. 2026-12-13T20:00:00Z\n"
         "  --config-dir DIR      folder of the user defaults (headless default: inside --out)\n"
         "  --frame-stats         print the camera frame timing statistics when the app ends\n"
         "  --camera SOURCE       virtual, a camera device (/dev/video0) or a video file\n"
         "                        (default: virtual headless, the first webcam in the window)\n"
         "  --list-cameras        list the camera devices of this machine and exit\n"
         "  --mic SOURCE          none, or a WAV file heard from the start (default: the\n"
         "                        scenario's headless, the default microphone in the window)\n"
         "  --scenario FILE       headless: play this scenario (JSON) instead of the demo\n"
         "  --speech-out DIR      headless: write each utterance there (default OUT/speech)\n"
         "  --video FILE          headless: record the run as a movie (.mp4: H.264 and AAC;\n"
         "                        .webp: an animated preview without sound)\n"
         "  --video-size WxH      headless: the movie's picture size (default 640x1136)\n"
         "  --record              window: record the session from the start (V toggles)\n"
         "  --version             show the version and exit\n"
         "  --help                show this text and exit\n"
         "\n"
         "Keys in the window (each control's tooltip names its key):\n"
         "  Tab, Shift+Tab      move the focus between the controls of the screen\n"
         "  Space, Return       press the control in focus (in an alert, Return takes its "
         "default)\n"
         "  Escape, Backspace   go back, or cancel an alert\n"
         "  F1                  show or hide the keyboard help\n"
         "  P                   take a picture\n"
         "  A                   ask the spirits\n"
         "  G                   open the settings\n"
         "  R                   record (a question on the spiritism screen)\n"
         "  S                   save the picture (share screen)\n"
         "  H                   share the picture (share screen)\n"
         "  L                   follow us (share screen)\n"
         "  Left, Right         move the slider in focus, or turn the device\n"
         "  Up, Down            tilt the device\n"
         "  V                   record a video of the session, or stop recording\n"
         "  F11                 full screen\n"
         "  Ctrl+Q              quit\n";
}

// A repeated option overwrites its earlier value, so the last one counts. The first bad argument
// ends the parsing, and the options read until then are discarded.
LaunchOptions::Result LaunchOptions::parse(const std::vector<std::string>& args) {
  LaunchOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Moves i on to the value, so the loop does not read it as an option. Whatever follows is
    // taken as it stands: in "--out --headless", the folder is named --headless and the headless
    // flag stays off.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    // arg still refers to the option itself after value() has moved i, so the message names the
    // option and not its value.
    auto missing = [&] { return Result{std::nullopt, "option " + arg + " needs a value"}; };
    // Noted here, apart from the handling below, so that windowRefusal() can name the option as it
    // was typed. An option that is useful in a window too, such as --seed or --lang, must stay out
    // of this list, or the window would refuse it.
    for (const char* only :
         {"--seconds", "--out", "--overwrite", "--snapshot-every", "--start-date", "--scenario",
          "--speech-out", "--video", "--video-size"}) {
      if (arg == only) options.headlessOnly.push_back(arg);
    }
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on after this, so "--help --bogus" is answered with the error and not with
      // the help.
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--frame-stats") {
      options.frameStats = true;
    } else if (arg == "--list-cameras") {
      options.listCameras = true;
    } else if (arg == "--overwrite") {
      options.overwrite = true;
    } else if (arg == "--record") {
      options.record = true;
    } else if (arg == "--video") {
      auto v = value();
      if (!v || v->empty()) return missing();
      options.video = *v;
      // The comparison minds upper and lower case: movie.MP4 is refused. So is a file named just
      // ".mp4", which has no extension for std::filesystem.
      const auto kind = options.video.extension();
      if (kind != ".mp4" && kind != ".webp") {
        return {std::nullopt, "--video takes a file ending in .mp4 or .webp, not '" + *v + "'"};
      }
    } else if (arg == "--video-size") {
      auto v = value();
      if (!v) return missing();
      int width = 0;
      int height = 0;
      // Catches anything after the height: "640x480" fills two fields and passes, "640x480p" fills
      // three and is refused, "640x" fills one and is refused too.
      char end = 0;
      // Even sides, as the movie's colour planes need, from a thumbnail to a 4K picture.
      if (std::sscanf(v->c_str(), "%dx%d%c", &width, &height, &end) != 2 || width < 16 ||
          height < 16 || width > 4096 || height > 4096 || width % 2 != 0 || height % 2 != 0) {
        return {
            std::nullopt,
            "--video-size takes even WIDTHxHEIGHT from 16 to 4096, like 320x568, not '" + *v + "'"};
      }
      options.videoWidth = width;
      options.videoHeight = height;
    } else if (arg == "--seconds") {
      auto v = value();
      if (!v) return missing();
      auto number = parseNumber(*v);
      if (!number || *number <= 0 || *number > kMaxSeconds) {
        return {std::nullopt,
                "--seconds takes a number of seconds above 0 and at most 86400, not '" + *v + "'"};
      }
      options.seconds = *number;
    } else if (arg == "--snapshot-every") {
      auto v = value();
      if (!v) return missing();
      // The margin admits a rounded 1/30: the bound is about 0.03333, so 0.033333 passes and
      // 0.0333 is refused.
      auto number = parseNumber(*v);
      // A little below a frame's time still means every frame.
      if (!number || *number < kMinSnapshotEvery * (1 - 1e-4)) {
        return {std::nullopt,
                "--snapshot-every takes at least 1/30 of a second (0.0334), not '" + *v + "'"};
      }
      options.snapshotEvery = *number;
    } else if (arg == "--seed") {
      auto v = value();
      if (!v) return missing();
      // A double holds each 32-bit whole number exactly, so no seed is altered on the way. The
      // range must be tested before the cast below, because converting a double that does not fit
      // in unsigned is undefined; the floor test refuses 1.5.
      auto number = parseNumber(*v);
      if (!number || *number < 0 || *number > 4294967295.0 || std::floor(*number) != *number) {
        return {std::nullopt, "--seed takes a whole number from 0 to 4294967295, not '" + *v + "'"};
      }
      options.seed = static_cast<unsigned>(*number);
    } else if (arg == "--scenario" || arg == "--camera" || arg == "--mic") {
      auto v = value();
      // An empty value counts as a missing one, because an empty member stands for "option not
      // given" later on.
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

// Checks the scenario, then the camera, then the microphone, and reports the first problem only.
// Options left out are empty and are skipped.
std::optional<std::string> LaunchOptions::inputProblem() const {
  namespace fs = std::filesystem;
  const auto unreadable = [](const fs::path& file) -> std::optional<std::string> {
    // The error_code overloads answer false where the others would throw, so a path that cannot be
    // examined ends up as a message too.
    std::error_code ec;
    if (!fs::exists(file, ec)) return "no such file: " + file.string();
    if (!fs::is_regular_file(file, ec)) return "not a file: " + file.string();
    if (::access(file.c_str(), R_OK) != 0) return "cannot be read: " + file.string();
    return std::nullopt;
  };
  if (!scenarioFile.empty()) {
    if (auto problem = unreadable(scenarioFile)) return "--scenario: " + *problem;
  }
  // A camera device or an index opens later; a video file must be there now.
  const bool device =
      camera.rfind("/dev/", 0) == 0 ||
      (!camera.empty() && camera.find_first_not_of("0123456789") == std::string::npos);
  // Digits alone mean a camera index, so a video file named "12" has to be given as "./12" to be
  // seen as a file.
  if (!camera.empty() && camera != "virtual" && camera != "none" && !device) {
    if (auto problem = unreadable(camera)) return "--camera: " + *problem;
  }
  if (!microphone.empty() && microphone != "none" && microphone != "silence") {
    if (auto problem = unreadable(microphone)) return "--mic: " + *problem;
    std::string error;
    // The file is read once here just for its verdict and the samples are thrown away, so a file
    // that is not a usable WAV is refused before the run starts.
    if (!platform::readWav(microphone, &error)) return "--mic: " + error;
  }
  return std::nullopt;
}

// Does not know whether a window is wanted; the caller has to combine the answer with that. Only
// the first such option is named, even when several were given.
std::optional<std::string> LaunchOptions::windowRefusal() const {
  if (headlessOnly.empty()) return std::nullopt;
  return headlessOnly.front() + " only applies to a headless run (add --headless)";
}

std::optional<double> parseIsoDate(const std::string& text) {
  // Zeroed, so a date without a time means midnight UTC.
  std::tm tm{};
  std::istringstream in(text);
  in >> std::get_time(&tm, "%Y-%m-%d");
  if (in.fail()) return std::nullopt;
  if (in.peek() == 'T') {
    in.get();
    in >> std::get_time(&tm, "%H:%M:%S");
    if (in.fail()) return std::nullopt;
  }
  // The Z is accepted after a bare date as well. Anything left after it refuses the text, as with
  // "2026-12-13 20:00", where a space stands in place of the T.
  if (in.peek() == 'Z') in.get();
  if (in.peek() != EOF) return std::nullopt;
  // timegm rewrites its argument, so the fields asked for are copied first and compared
  // afterwards. 2026-02-30 comes back as 2 March: day 2 is not 30, and the text is refused. A
  // seconds field of 60 is carried into the next minute and refused in the same way.
  const std::tm asked = tm;
  const std::time_t seconds = timegm(&tm);
  if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
  // timegm carries a day past the month's end into the next month: refuse it instead.
  if (tm.tm_mday != asked.tm_mday || tm.tm_mon != asked.tm_mon || tm.tm_hour != asked.tm_hour ||
      tm.tm_min != asked.tm_min || tm.tm_sec != asked.tm_sec) {
    return std::nullopt;
  }
  // Moves the zero point from 1970 to 2001: 2001-01-02 gives 86400.
  return static_cast<double>(seconds) - platform::kReferenceDateOffset;
}
