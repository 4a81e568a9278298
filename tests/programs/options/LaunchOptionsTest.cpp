/*
 * Checks how the command line is parsed and refused, and that the help text and the manual page
 * say the same as the option and key tables. Refusals come at three stages: parse rejects
 * malformed arguments with an error, the parsed options carry a separate refusal for each kind of
 * run, and inputProblem looks at the files named. The last test reads the help and the manual page
 * back into maps and compares them with maps built from the tables, so the helpers before it
 * depend on the exact layout of both texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "platform/system/Bundle.h"
#include "platform/ui/KeyTable.h"
#include "programs/options/LaunchOptions.h"
#include "programs/options/ManualPage.h"
#include "programs/options/OptionTable.h"
#include "support/TemporaryFolder.h"

namespace {

TEST(LaunchOptionsTest, ParsesTheHeadlessOptions) {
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
  // Dates count in seconds from the start of 2001-01-01, so one day later is 24 * 3600 = 86400.
  EXPECT_EQ(o.startDate, 86400.0);
  EXPECT_EQ(o.configDir, "cfg");
}

TEST(LaunchOptionsTest, RefusesBadOptionsNamingTheProblem) {
  // Each error is compared whole. An empty value, as in --out "", gets the same answer as a
  // missing one, and 2026-02-30 is refused because the day must exist in the calendar, not only
  // have the right form.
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
      {{"--out", ""}, "option --out needs a value"},
      {{"--video", "run.avi"}, "--video takes a file ending in .mp4 or .webp, not 'run.avi'"},
      {{"--video-size", "320x567"},
       "--video-size takes even WIDTHxHEIGHT from 16 to 4096, like 320x568, not '320x567'"},
      {{"--camera-fov", "5"}, "--camera-fov takes a number of degrees from 10 to 170, not '5'"},
      {{"--camera-fov", "60deg"},
       "--camera-fov takes a number of degrees from 10 to 170, not '60deg'"},
  };
  for (const auto& [args, message] : cases) {
    // The languages are passed in so that the message for "de" does not depend on which ones the
    // resources hold.
    auto result = LaunchOptions::parse(args, {"en", "fr"});
    EXPECT_FALSE(result.options) << args[0];
    EXPECT_EQ(result.error, message);
  }
}

// Numbers are read as written, in decimal, and whole: a wrapped side or a hexadecimal seconds
// count would run something else than what was asked.
TEST(LaunchOptionsTest, NumbersAreTakenOnlyAsWrittenInDecimal) {
  struct Case {
    const char* option;
    const char* value;
    bool taken;
  };
  // 4294967312 is 2^32 + 16: cut to 32 bits it would become 16, a valid side, so only a range
  // check on the whole number refuses it. 4294967295 is the largest seed and the next number up is
  // refused. "016x16" is taken because the leading zero does not mean octal; read that way it
  // would be 14, below the minimum.
  for (const Case& c : {
           Case{"--seconds", "16", true},
           Case{"--seconds", "0.5", true},
           Case{"--seconds", ".5", true},
           Case{"--seconds", "1e2", true},
           Case{"--seconds", "0x10", false},
           Case{"--seconds", " 16", false},
           Case{"--seconds", "+16", false},
           Case{"--seconds", "16 ", false},
           Case{"--seconds", "16s", false},
           Case{"--seconds", "inf", false},
           Case{"--seconds", "nan", false},
           Case{"--seconds", "1e999", false},
           Case{"--snapshot-every", "0x1", false},
           Case{"--seed", "4294967295", true},
           Case{"--seed", "4294967296", false},
           Case{"--seed", "0x10", false},
           Case{"--video-size", "320x568", true},
           Case{"--video-size", "016x16", true},
           Case{"--video-size", "4294967312x16", false},
           Case{"--video-size", "16x4294967312", false},
           Case{"--video-size", "0x10", false},
           Case{"--video-size", "+16x16", false},
           Case{"--video-size", "16x+16", false},
           Case{"--video-size", " 16x16", false},
           Case{"--video-size", "16x16 ", false},
           Case{"--video-size", "16x16x16", false},
           Case{"--video-size", "16X16", false},
           Case{"--video-size", "x16", false},
           Case{"--video-size", "16.0x16", false},
       }) {
    SCOPED_TRACE(std::string(c.option) + " " + c.value);
    const auto result = LaunchOptions::parse({"--headless", c.option, c.value});
    EXPECT_EQ(result.options.has_value(), c.taken) << result.error;
    if (!c.taken) {
      EXPECT_EQ(result.error.rfind(std::string(c.option) + " takes ", 0), 0u) << result.error;
      // The value is quoted back unchanged, stray spaces included: " 16" must end the message as
      // ", not ' 16'".
      EXPECT_TRUE(result.error.ends_with(std::string(", not '") + c.value + "'")) << result.error;
    }
  }
  // Both ends of the allowed range at once, with the leading zero read as decimal 16.
  const auto sized = LaunchOptions::parse({"--headless", "--video-size", "016x4096"});
  ASSERT_TRUE(sized.options);
  EXPECT_EQ(sized.options->videoWidth, 16);
  EXPECT_EQ(sized.options->videoHeight, 4096);
}

// --lang takes the languages the resources have, whichever they are.
TEST(LaunchOptionsTest, LanguagesAreThoseOfTheResources) {
  EXPECT_EQ(LaunchOptions::parse({"--lang", "de"}, {"en", "fr", "xx"}).error,
            "--lang takes en, fr or xx, not 'de'");
  EXPECT_EQ(LaunchOptions::parse({"--lang", "xx"}, {"en", "fr", "xx"}).options->language, "xx");
  // With no list passed, parse must accept each language installed in the resources. The list must
  // not be empty, or the loop below would check nothing.
  const auto installed = LaunchOptions::installedLanguages();
  EXPECT_EQ(installed, platform::Bundle::languages(UMBRASCOPE_TEST_RESOURCES));
  ASSERT_FALSE(installed.empty());
  for (const auto& language : installed) {
    const auto parsed = LaunchOptions::parse({"--lang", language});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->language, language);
  }
}

TEST(LaunchOptionsTest, EachKindOfRunRefusesWhatOnlyTheOtherUnderstands) {
  // parse itself succeeds on options that do not suit a kind of run. It leaves a message in
  // windowRefusal or headlessRefusal, and options fit for both kinds leave the two empty.
  const auto both =
      LaunchOptions::parse({"--camera", "/dev/video2", "--mic", "none", "--seed", "3"});
  EXPECT_EQ(both.options->windowRefusal, std::nullopt);
  EXPECT_EQ(both.options->headlessRefusal, std::nullopt);
  // One command line can be refused by both kinds of run: --scenario rules out the window and
  // --record rules out the headless run.
  const auto headless =
      LaunchOptions::parse({"--seed", "3", "--scenario", "s.json", "--seconds", "9", "--record"});
  EXPECT_EQ(headless.options->windowRefusal,
            "--scenario only applies to a headless run (add --headless)");
  EXPECT_EQ(headless.options->headlessRefusal,
            "--record records the window; a headless run records with --video FILE.mp4");
  // 0.03333 is slightly below 1/30 (0.033333...), yet it is taken, and kept as typed instead of
  // being raised to the bound.
  const auto everyFrame = LaunchOptions::parse({"--snapshot-every", "0.03333"});
  ASSERT_TRUE(everyFrame.options) << everyFrame.error;
  EXPECT_EQ(everyFrame.options->snapshotEvery, 0.03333);
}

TEST(LaunchOptionsTest, InputFilesAreCheckedBeforeAnythingRuns) {
  const testing_support::TemporaryFolder folder;
  // The stream is a temporary, closed at the end of its statement, so the file is complete before
  // its path is returned.
  const auto file = [&](const std::string& name, const std::string& text) {
    std::ofstream(folder.path() / name) << text;
    return (folder.path() / name).string();
  };
  const std::string notWav = file("notes.wav", "RIFF and nothing more");
  const std::string video = file("walk.mp4", "bytes");
  const std::string missing = (folder.path() / "missing.json").string();
  struct Case {
    std::vector<std::string> args;
    std::string problem;  // how it starts; empty: none
  };
  // walk.mp4 holds no real video and still raises no problem, while notes.wav is refused although
  // it begins like a WAV file. A folder is told apart from a missing file.
  for (const Case& c : {
           Case{{"--camera", "/dev/video7", "--mic", "none"}, ""},
           Case{{"--camera", "2", "--camera", video}, ""},
           Case{{"--scenario", missing}, "--scenario: no such file: " + missing},
           Case{{"--scenario", folder.path().string()},
                "--scenario: not a file: " + folder.path().string()},
           Case{{"--camera", missing}, "--camera: no such file: " + missing},
           Case{{"--mic", notWav}, "--mic: "},
       }) {
    const auto parsed = LaunchOptions::parse(c.args);
    // Parsing succeeds even when the file is missing; only the call to inputProblem looks at it.
    ASSERT_TRUE(parsed.options) << parsed.error;
    const std::string problem = parsed.options->inputProblem().message();
    // Only the beginning is compared, so with no problem expected this compares two empty strings
    // and cannot fail. The next check is the one that catches an unexpected problem.
    EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem) << c.args[1];
    EXPECT_EQ(problem.empty(), c.problem.empty()) << problem;
  }
}

TEST(LaunchOptionsTest, IsoDates) {
  EXPECT_EQ(parseIsoDate("2001-01-01"), 0.0);
  EXPECT_EQ(parseIsoDate("2001-01-01T00:01:40Z"), 100.0);
  EXPECT_EQ(parseIsoDate("2001-01-01T00:01:40+02"), std::nullopt);
  EXPECT_EQ(parseIsoDate(""), std::nullopt);
  // 2024-02-29 is 8459 days after the start: 23 years of 365 days, 5 leap days, then 59 days to
  // the end of February. Times 86400, that gives 730857600.
  EXPECT_EQ(parseIsoDate("2024-02-29"), 730857600.0);
  EXPECT_EQ(parseIsoDate("2026-02-29"), std::nullopt);
  // Hour 24 is refused, not carried over to the next day.
  EXPECT_EQ(parseIsoDate("2026-12-13T24:00:00"), std::nullopt);
}

// What --help or the manual page lists, each as (name, text): the options by name, the keys
// by how the line writes them ("Tab, Shift+Tab").
struct Listing {
  // Names keep their leading dashes, as in the option table, so the maps can be compared directly.
  std::map<std::string, std::string> options;
  std::map<std::string, std::string> keys;
};

// Works from the indentation of the help text: two spaces and dashes start an option, seven spaces
// continue its description, and after the keys heading any line indented by two spaces is a key.
// The heading switches the mode for good, so the options must come before the keys.
Listing usageListing() {
  Listing listing;
  std::istringstream usageLines(LaunchOptions::usage());
  std::string last;
  bool inKeys = false;
  for (std::string line; std::getline(usageLines, line);) {
    if (line.rfind("Keys in the window", 0) == 0) inKeys = true;
    if (inKeys) {
      // "  NAME  text": a key's name may hold single spaces, two end it.
      if (line.rfind("  ", 0) != 0) continue;
      // The search starts after the indent, which is itself two spaces. In "  Tab, Shift+Tab
      // Text" it skips the single space after the comma and stops at the gap before the text.
      const auto gap = line.find("  ", 2);
      listing.keys[line.substr(2, gap - 2)] = line.substr(line.find_first_not_of(' ', gap));
      continue;
    }
    if (line.rfind("       ", 0) == 0 && !last.empty()) {  // a description's next line
      // Wrapped lines are joined with one space, which matches the table's descriptions once their
      // line breaks are turned into spaces.
      listing.options[last] += " " + line.substr(line.find_first_not_of(' '));
      continue;
    }
    if (line.rfind("  --", 0) != 0) continue;
    last = line.substr(2, line.find(' ', 2) - 2);
    // The search for two spaces passes over the single space before a value's placeholder: in "
    // --seed N  Text" the name is "--seed" and the gap comes after N.
    const auto text = line.find("  ", 2 + last.size());
    listing.options[last] = line.substr(line.find_first_not_of(' ', text));
  }
  return listing;
}

// Reads the manual page's source, where an entry is a .TP line, then one line for the tag and one
// for the text. A description split over two source lines would lose its second half here and no
// longer match the table.
Listing manualListing(const std::string& page) {
  Listing listing;
  auto plain = [](std::string line) {
    // Erasing the backslash leaves the hyphen at the same index, so the search can go on from
    // there: "\-\-seed" becomes "--seed".
    for (auto at = line.find("\\-"); at != std::string::npos; at = line.find("\\-", at)) {
      line.erase(at, 1);
    }
    return line;
  };
  std::istringstream lines(page);
  std::string section;
  for (std::string line; std::getline(lines, line);) {
    // The section holds until the next .SH line; entries outside OPTIONS and KEYS are read but not
    // listed.
    if (line.rfind(".SH", 0) == 0) section = line;
    if (line != ".TP") continue;
    std::string tag;
    std::string text;
    std::getline(lines, tag);
    std::getline(lines, text);
    // A hyphen is set as a minus sign, as options are typed.
    EXPECT_FALSE(std::regex_search(tag + " " + text, std::regex(R"((^|[^\\])-)"))) << tag;
    tag = plain(tag);
    // Skips the tag's first word, its formatting macro. An option's name then ends at the next
    // space, dropping its placeholder, while a key takes the rest of the line because its names
    // may contain spaces.
    const auto start = tag.find(' ') + 1;
    if (section == ".SH OPTIONS") {
      listing.options[tag.substr(start, tag.find(' ', start) - start)] = plain(text);
    } else if (section == ".SH KEYS") {
      listing.keys[tag.substr(start)] = plain(text);
    }
  }
  return listing;
}

// The keys of listed lines one by one ("Tab, Shift+Tab" lists two), with their text.
std::map<std::string, std::string> eachKey(const std::map<std::string, std::string>& lines) {
  std::map<std::string, std::string> keys;
  for (const auto& [names, text] : lines) {
    std::size_t from = 0;
    // For "Tab, Shift+Tab", 14 characters long, the first pass takes "Tab" and moves to 5. The
    // second finds no comma, takes the rest and sets from to 15, past the end, which stops the
    // loop.
    for (auto comma = names.find(", "); from <= names.size(); comma = names.find(", ", from)) {
      keys[names.substr(from, comma - from)] = text;
      from = comma == std::string::npos ? names.size() + 1 : comma + 2;
    }
  }
  return keys;
}

// A value each kind of option takes, by what --help calls it; a list of choices takes its first.
std::string valueFor(const std::string& placeholder) {
  // Each value must suit every option that shows its placeholder. The files need not exist, since
  // parsing does not look at them. A new placeholder needs an entry here, or its own text is
  // passed as the value.
  const std::map<std::string, std::string> values{
      {"N", "3"},         {"S", "0.5"},        {"DIR", "out"},     {"ISO", "2026-12-13"},
      {"SOURCE", "none"}, {"FILE", "run.mp4"}, {"WxH", "320x568"}, {"DEGREES", "60"}};
  const auto found = values.find(placeholder);
  // A list such as "en|fr" is not in the map and gives "en"; a placeholder without a bar comes
  // back whole.
  return found != values.end() ? found->second : placeholder.substr(0, placeholder.find('|'));
}

// Every option of the table is parsed (with a value of its kind; refused without one), by its
// alias too, and refused by the kind of run that does not understand it; --help and the manual
// page list exactly the table's options and keys, each with the table's words.
TEST(LaunchOptionsTest, ParseUsageAndManualPageFollowTheTables) {
  const auto languages = LaunchOptions::installedLanguages();
  std::map<std::string, std::string> options;
  for (const Option& option : optionTable(languages)) {
    SCOPED_TRACE(option.name);
    std::string text = option.description();
    std::replace(text.begin(), text.end(), '\n', ' ');
    options[option.name] = text;
    std::vector<std::string> args{option.name};
    if (!option.value.empty()) {
      // Without its value the option must be refused by its table name, before a value is added
      // for the successful parse.
      EXPECT_EQ(LaunchOptions::parse(args, languages).error,
                "option " + option.name + " needs a value");
      args.push_back(valueFor(option.value));
    }
    const auto parsed = LaunchOptions::parse(args, languages);
    ASSERT_TRUE(parsed.options) << parsed.error;
    // The comparison works both ways: a headless option must set the window's refusal, and any
    // other option must leave it empty. The next line does the same for window options.
    EXPECT_EQ(parsed.options->windowRefusal.has_value(), option.scope == OptionScope::Headless);
    EXPECT_EQ(parsed.options->headlessRefusal.has_value(), option.scope == OptionScope::Window);
    if (!option.alias.empty()) {
      // The alias is parsed without a value, so this passes only for options that take none.
      EXPECT_TRUE(LaunchOptions::parse({option.alias}, languages).options);
    }
  }
  std::map<std::string, std::string> keys;
  for (const platform::KeyInfo& key : platform::keyTable()) {
    keys[std::string(key.label())] = key.usage;
  }

  std::ifstream in(std::filesystem::path(UMBRASCOPE_SOURCE_DIR) / "packaging" / "umbrascope.1.in");
  std::stringstream text;
  text << in.rdbuf();
  const auto page = manualPage(text.str(), languages);
  // Fatal, because the page is dereferenced in the loop below.
  ASSERT_TRUE(page);
  for (const Listing& listing : {usageListing(), manualListing(*page)}) {
    // Comparing whole maps catches an entry that is missing, one that is extra and one worded
    // differently.
    EXPECT_EQ(listing.options, options);
    // The listings may put several keys on one line, while the table has one label per key, so the
    // lines are split first.
    EXPECT_EQ(eachKey(listing.keys), keys);
  }
}

}  // namespace
