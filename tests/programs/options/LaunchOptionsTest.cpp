/*
 * Follows a command line from its words to typed options and on to the checks made before a run.
 * LaunchOptions::parse judges names, values and ranges and yields either options or an error;
 * windowRefusal and inputProblem then judge parsed options, for use with a window and for the
 * files they name. The remaining tests pin down parseIsoDate and hold the manual page to the text
 * of usage().
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "programs/options/LaunchOptions.h"
#include "support/TemporaryFolder.h"

namespace {

TEST(LaunchOptionsTest, ParsesTheHeadlessOptions) {
  // The list starts with the first option: parse expects no program name in front.
  auto result = LaunchOptions::parse({"--headless", "--seconds", "20", "--out", "dir", "--seed",
                                      "7", "--snapshot-every", "0.5", "--lang", "fr",
                                      "--start-date", "2001-01-02", "--config-dir", "cfg"});
  ASSERT_TRUE(result.options) << result.error;
  const LaunchOptions& o = *result.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.seconds, 20);
  EXPECT_EQ(o.outDir, "dir");
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.snapshotEvery, 0.5);
  EXPECT_EQ(o.language, "fr");
  // One day of 86400 s after 2001-01-01T00:00:00Z, the zero of this scale.
  EXPECT_EQ(o.startDate, 86400.0);
  EXPECT_EQ(o.configDir, "cfg");
}

TEST(LaunchOptionsTest, RefusesBadOptionsNamingTheProblem) {
  // Messages are compared whole and quote the value as typed. The cases cover text that is no
  // number, numbers outside the range such as -3 and 1e12, and 2026-02-30, which has the right
  // shape but names no real day.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--seconds"}, "option --seconds needs a value"},
      {{"--seconds", "ten"},
       "--seconds takes a number of seconds above 0 and at most 86400, not 'ten'"},
      {{"--seconds", "-3"},
       "--seconds takes a number of seconds above 0 and at most 86400, not '-3'"},
      {{"--seconds", "1e12"},
       "--seconds takes a number of seconds above 0 and at most 86400, not '1e12'"},
      {{"--snapshot-every", "1e-9"},
       "--snapshot-every takes at least 1/30 of a second (0.0334), not '1e-9'"},
      {{"--start-date", "2026-02-30"},
       "--start-date takes a date like 2026-12-13T20:00:00Z, not '2026-02-30'"},
      {{"--seed", "1.5"}, "--seed takes a whole number from 0 to 4294967295, not '1.5'"},
      {{"--lang", "de"}, "--lang takes en or fr, not 'de'"},
      {{"--start-date", "yesterday"},
       "--start-date takes a date like 2026-12-13T20:00:00Z, not 'yesterday'"},
  };
  for (const auto& [args, message] : cases) {
    auto result = LaunchOptions::parse(args);
    EXPECT_FALSE(result.options) << args[0];
    EXPECT_EQ(result.error, message);
  }
}

TEST(LaunchOptionsTest, TheWindowRefusesWhatOnlyAHeadlessRunUnderstands) {
  // Camera, microphone and seed also make sense with a window, so there is nothing to refuse.
  EXPECT_EQ(LaunchOptions::parse({"--camera", "/dev/video2", "--mic", "none", "--seed", "3"})
                .options->windowRefusal(),
            std::nullopt);
  EXPECT_EQ(LaunchOptions::parse({"--seed", "3", "--scenario", "s.json", "--seconds", "9"})
                .options->windowRefusal(),
            "--scenario only applies to a headless run (add --headless)");
  // 0.03333 lies just under 1/30 (0.033333...), yet it is accepted as a way to ask for every frame
  // and is kept as typed, not rounded up.
  const auto everyFrame = LaunchOptions::parse({"--snapshot-every", "0.03333"});
  ASSERT_TRUE(everyFrame.options) << everyFrame.error;
  EXPECT_EQ(everyFrame.options->snapshotEvery, 0.03333);
}

TEST(LaunchOptionsTest, InputFilesAreCheckedBeforeAnythingRuns) {
  const testing_support::TemporaryFolder folder;
  const auto file = [&](const std::string& name, const std::string& text) {
    std::ofstream(folder.path() / name) << text;
    return (folder.path() / name).string();
  };
  // Begins like a WAV file but has no valid content, so a look at the first four bytes alone would
  // not find the problem.
  const std::string notWav = file("notes.wav", "RIFF and nothing more");
  // Plain text under a video name. The case using it expects no problem, so this check does not go
  // as far as decoding the video.
  const std::string video = file("walk.mp4", "bytes");
  const std::string missing = (folder.path() / "missing.json").string();
  struct Case {
    std::vector<std::string> args;
    std::string problem;  // how it starts; empty: none
  };
  for (const Case& c : {
           // A device path or a bare number is no input file to look for: the case must pass
           // whether or not the machine has such a camera.
           Case{{"--camera", "/dev/video7", "--mic", "none"}, ""},
           Case{{"--camera", "2", "--camera", video}, ""},
           Case{{"--scenario", missing}, "--scenario: no such file: " + missing},
           Case{{"--scenario", folder.path().string()},
                "--scenario: not a file: " + folder.path().string()},
           Case{{"--camera", missing}, "--camera: no such file: " + missing},
           Case{{"--mic", notWav}, "--mic: "},
       }) {
    const auto parsed = LaunchOptions::parse(c.args);
    ASSERT_TRUE(parsed.options) << parsed.error;
    const std::string problem = parsed.options->inputProblem().value_or("");
    EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem) << c.args[1];
    // An empty expected text is a prefix of everything, so the line above cannot fail for the
    // cases that expect no problem. This one makes sure they have none.
    EXPECT_EQ(problem.empty(), c.problem.empty()) << problem;
  }
}

TEST(LaunchOptionsTest, IsoDates) {
  EXPECT_EQ(parseIsoDate("2001-01-01"), 0.0);
  EXPECT_EQ(parseIsoDate("2001-01-01T00:01:40Z"), 100.0);
  EXPECT_EQ(parseIsoDate("2001-01-01T00:01:40+02"), std::nullopt);
  EXPECT_EQ(parseIsoDate(""), std::nullopt);
  // 2001-01-01 to 2024-01-01 is 23 * 365 + 5 leap days = 8400 days, and 59 more reach 29 February:
  // 8459 * 86400 = 730857600. The same day in 2026 does not exist and is refused, not moved to 1
  // March.
  EXPECT_EQ(parseIsoDate("2024-02-29"), 730857600.0);
  EXPECT_EQ(parseIsoDate("2026-02-29"), std::nullopt);
  EXPECT_EQ(parseIsoDate("2026-12-13T24:00:00"), std::nullopt);
}

// The manual page's OPTIONS and KEYS say what --help says: the same options and keys, each with
// the same words.
TEST(LaunchOptionsTest, ManualPageListsTheOptionsAndKeysOfTheUsage) {
  std::map<std::string, std::string> usage;
  std::map<std::string, std::string> usageKeys;
  std::istringstream usageLines(LaunchOptions::usage());
  // The option whose description is being read, so that a continuation line can be added to it.
  std::string last;
  bool inKeys = false;
  for (std::string line; std::getline(usageLines, line);) {
    // Once this heading is seen, the rest of the usage is read as keys, so the keys must come
    // after the options.
    if (line.rfind("Keys in the window", 0) == 0) inKeys = true;
    if (inKeys) {
      // "  NAME  text": a key's name may hold single spaces, two end it.
      if (line.rfind("  ", 0) != 0) continue;
      const auto gap = line.find("  ", 2);
      usageKeys[line.substr(2, gap - 2)] = line.substr(line.find_first_not_of(' ', gap));
      continue;
    }
    // Tested before the option pattern: the deeper indent marks wrapped text, which is joined with
    // one space because the manual holds it on one line.
    if (line.rfind("       ", 0) == 0 && !last.empty()) {  // a description's next line
      usage[last] += " " + line.substr(line.find_first_not_of(' '));
      continue;
    }
    if (line.rfind("  --", 0) != 0) continue;
    last = line.substr(2, line.find(' ', 2) - 2);
    // For "  --seed N  text" the name is "--seed", and the search from its end passes over the
    // single spaces around N to the double space before the text.
    const auto text = line.find("  ", 2 + last.size());
    usage[last] = line.substr(line.find_first_not_of(' ', text));
  }

  std::map<std::string, std::string> manual;
  std::map<std::string, std::string> manualKeys;
  std::ifstream page(std::filesystem::path(UMBRASCOPE_SOURCE_DIR) / "packaging" /
                     "umbrascope.1.in");
  ASSERT_TRUE(page);
  auto plain = [](std::string line) {
    // Turns roff's "\-" into "-". After the backslash is erased, at points to the hyphen itself,
    // so the search goes on from there and ends.
    for (auto at = line.find("\\-"); at != std::string::npos; at = line.find("\\-", at)) {
      line.erase(at, 1);
    }
    return line;
  };
  std::string section;
  for (std::string line; std::getline(page, line);) {
    if (line.rfind(".SH", 0) == 0) section = line;
    // After .TP the next line is the tag and the one after it the text. Only that one line is
    // read, so a description in the page must not be wrapped.
    if (line != ".TP") continue;
    std::string tag;
    std::string text;
    std::getline(page, tag);
    std::getline(page, text);
    tag = plain(tag);
    // Skips the macro in front of the name. If the tag has no space, npos + 1 wraps to 0 and the
    // whole tag is used.
    const auto start = tag.find(' ') + 1;
    if (section == ".SH OPTIONS") {
      // Keeps the option's name without its value's placeholder, to match the keys of usage. Key
      // names below are kept whole, as they may contain spaces.
      manual[tag.substr(start, tag.find(' ', start) - start)] = plain(text);
    } else if (section == ".SH KEYS") {
      manualKeys[tag.substr(start)] = plain(text);
    }
  }
  // Comparing the maps works both ways: an option missing on either side fails, as does a
  // differing word.
  EXPECT_EQ(manual, usage);
  EXPECT_EQ(manualKeys, usageKeys);
  // Two empty maps are equal, so without this a changed heading in both texts would go unnoticed.
  EXPECT_FALSE(usageKeys.empty());
}

}  // namespace
