/*
 * Turns the command line into a LaunchOptions and composes the --help text, both driven by the
 * rows of optionTable. parse walks the arguments once, lets the row found by findOption store its
 * value, and gives either the options or a message. It judges spelling and ranges but not files:
 * the caller runs inputProblem afterwards for those. Options that suit one kind of run are noted
 * by noteScope rather than refused, because whether a window opens is settled after parsing.
 */
#include "programs/options/LaunchOptions.h"

#include <unistd.h>

#include <ctime>
#include <iomanip>
#include <sstream>

#include "platform/exec/Clock.h"
#include "platform/system/Bundle.h"
#include "platform/system/WavFile.h"
#include "platform/ui/KeyTable.h"
#include "programs/options/OptionTable.h"

namespace {

// Pads `text` to the column `width`, keeping two spaces before what follows.
std::string column(const std::string& text, std::size_t width) {
  // The test guards the subtraction: sizes are unsigned, so a text longer than `width` would wrap
  // to a huge count. With width 22, "--seconds N" (11 characters) gets 11 spaces, while a synopsis
  // of 26 gets two and pushes its description to the right.
  return text + std::string(text.size() + 2 > width ? 2 : width - text.size(), ' ');
}

constexpr std::size_t kOptionColumn = 22;
constexpr std::size_t kKeyColumn = 20;

// Remembers the first option given that only the other kind of run understands.
void noteScope(LaunchOptions& options, const Option& option) {
  // Called once the value has been taken. main reads the refusal that matches the run it chose, so
  // --headless may come after the options that need it.
  if (option.scope == OptionScope::Headless && !options.windowRefusal) {
    options.windowRefusal = option.name + " only applies to a headless run (add --headless)";
  }
  if (option.scope == OptionScope::Window && !options.headlessRefusal) {
    options.headlessRefusal = option.name + " " + option.headlessRefusal;
  }
}

}  // namespace

std::vector<std::string> LaunchOptions::installedLanguages() {
  return platform::Bundle::languages(platform::Bundle::defaultResourceDir());
}

std::string LaunchOptions::usage() {
  std::string text =
      "Usage: umbrascope [options]\n"
      "\n"
      "Umbrascope, a ghost-detection toy: the camera picture turns grey and glowing and\n"
      "simulated ghosts appear in it, anchored around you by compass heading and gravity.\n"
      "Opens a window when a display exists; plays the headless demo otherwise.\n"
      "\n"
      "Options:\n";
  for (const Option& option : optionTable(installedLanguages())) {
    std::string lines = "  " + column(option.synopsis(), kOptionColumn) + option.description();
    // Two spaces of margin plus the column, 24 in all, so that a further line of help starts under
    // the first.
    const std::string indent = "\n" + std::string(2 + kOptionColumn, ' ');
    // The search resumes one past the replaced newline; from `at` itself it would find the same
    // newline without end.
    for (auto at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at + 1)) {
      lines.replace(at, 1, indent);
    }
    text += lines + "\n";
  }
  text += "\nKeys in the window (each control's tooltip names its key):\n";
  for (const auto& line : platform::keyLines()) {
    text += "  " + column(line.keys, kKeyColumn) + std::string(line.usage) + "\n";
  }
  return text;
}

LaunchOptions::Result LaunchOptions::parse(const std::vector<std::string>& args) {
  return parse(args, installedLanguages());
}

LaunchOptions::Result LaunchOptions::parse(const std::vector<std::string>& args,
                                           const std::vector<std::string>& languages) {
  const auto table = optionTable(languages);
  LaunchOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const Option* option = findOption(table, arg);
    if (!option) return {std::nullopt, "unknown option '" + arg + "'"};
    const bool hasValue = !option->value.empty();
    if (hasValue && i + 1 >= args.size()) return {std::nullopt, "option " + arg + " needs a value"};
    // The next argument is the value whatever it looks like: "--out --seed" names a folder
    // "--seed". Stepping `i` keeps the loop from reading it again as an option.
    const std::string value = hasValue ? args[++i] : "";
    switch (option->set(options, value)) {
      case OptionValue::Taken:
        break;
      case OptionValue::Missing:
        return {std::nullopt, "option " + arg + " needs a value"};
      case OptionValue::Refused:
        // NOLINTNEXTLINE(performance-inefficient-string-concatenation): a refusal, made once
        return {std::nullopt, arg + " takes " + option->takes + ", not '" + value + "'"};
    }
    noteScope(options, *option);
  }
  return {options, ""};
}

bool LaunchOptions::cameraIsFile() const {
  // A device is a path under /dev/ or digits alone: "0" is an index, "0.mp4" a file.
  const bool device =
      camera.rfind("/dev/", 0) == 0 ||
      (!camera.empty() && camera.find_first_not_of("0123456789") == std::string::npos);
  return !camera.empty() && camera != "virtual" && camera != "none" && !device;
}

platform::Problem LaunchOptions::inputProblem() const {
  namespace fs = std::filesystem;
  using platform::Problem;
  // Why `option`'s file cannot be read.
  const auto unreadable = [](const char* option, const fs::path& file) {
    std::error_code ec;
    const std::string named = std::string(option) + ": ";
    // With an error code these calls return false instead of throwing, so a path that cannot be
    // examined ends as a message too.
    if (!fs::exists(file, ec)) return Problem(named + "no such file: " + file.string());
    if (!fs::is_regular_file(file, ec)) return Problem(named + "not a file: " + file.string());
    if (::access(file.c_str(), R_OK) != 0)
      return Problem(named + "cannot be read: " + file.string());
    return Problem::none();
  };
  if (!scenarioFile.empty()) {
    if (auto problem = unreadable("--scenario", scenarioFile); problem.failed()) return problem;
  }
  // A camera device or an index opens later; a video file must be there now.
  if (cameraIsFile()) {
    if (auto problem = unreadable("--camera", camera); problem.failed()) return problem;
  }
  if (!microphone.empty() && microphone != "none" && microphone != "silence") {
    if (auto problem = unreadable("--mic", microphone); problem.failed()) return problem;
    std::string error;
    // The sound is read here just for its error, so that a broken WAV is refused before the run.
    if (!platform::readWav(microphone, &error)) return Problem("--mic: " + error);
  }
  return Problem::none();
}

std::optional<double> parseIsoDate(const std::string& text) {
  // Zeroed, so a date without a time means midnight.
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
  // Text left over, such as an offset "+02:00", refuses the whole date.
  if (in.peek() != EOF) return std::nullopt;
  // timegm normalises `tm` in place, so the fields as read are kept for comparison: 2026-02-30
  // becomes 2 March, and 2 is not the 30 asked.
  const std::tm asked = tm;
  const std::time_t seconds = timegm(&tm);
  if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
  // timegm carries a day past the month's end into the next month: refuse it instead.
  if (tm.tm_mday != asked.tm_mday || tm.tm_mon != asked.tm_mon || tm.tm_hour != asked.tm_hour ||
      tm.tm_min != asked.tm_min || tm.tm_sec != asked.tm_sec) {
    return std::nullopt;
  }
  return static_cast<double>(seconds) - platform::kReferenceDateOffset;
}
