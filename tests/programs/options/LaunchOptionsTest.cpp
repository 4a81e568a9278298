#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "programs/options/LaunchOptions.h"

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
  EXPECT_EQ(o.startDate, 86400.0);
  EXPECT_EQ(o.configDir, "cfg");
}

TEST(LaunchOptionsTest, RefusesBadOptionsNamingTheProblem) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--seconds"}, "option --seconds needs a value"},
      {{"--seconds", "ten"}, "--seconds takes a positive number of seconds, not 'ten'"},
      {{"--seconds", "-3"}, "--seconds takes a positive number of seconds, not '-3'"},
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

TEST(LaunchOptionsTest, IsoDates) {
  EXPECT_EQ(parseIsoDate("2001-01-01"), 0.0);
  EXPECT_EQ(parseIsoDate("2001-01-01T00:01:40Z"), 100.0);
  EXPECT_EQ(parseIsoDate("2001-01-01T00:01:40+02"), std::nullopt);
  EXPECT_EQ(parseIsoDate(""), std::nullopt);
}

// The manual page's OPTIONS say what --help says: the same options, each with the same words.
TEST(LaunchOptionsTest, ManualPageListsTheOptionsOfTheUsage) {
  std::map<std::string, std::string> usage;
  std::istringstream usageLines(LaunchOptions::usage());
  for (std::string line; std::getline(usageLines, line);) {
    if (line.rfind("  --", 0) != 0) continue;
    const auto name = line.substr(2, line.find(' ', 2) - 2);
    const auto text = line.find("  ", 2 + name.size());
    usage[name] = line.substr(line.find_first_not_of(' ', text));
  }

  std::map<std::string, std::string> manual;
  std::ifstream page(std::filesystem::path(UMBRASCOPE_SOURCE_DIR) / "packaging" /
                     "umbrascope.1.in");
  ASSERT_TRUE(page);
  auto plain = [](std::string line) {
    for (auto at = line.find("\\-"); at != std::string::npos; at = line.find("\\-", at)) {
      line.erase(at, 1);
    }
    return line;
  };
  bool inOptions = false;
  for (std::string line; std::getline(page, line);) {
    if (line.rfind(".SH", 0) == 0) inOptions = line == ".SH OPTIONS";
    if (!inOptions || line != ".TP") continue;
    std::string tag;
    std::string text;
    std::getline(page, tag);
    std::getline(page, text);
    tag = plain(tag);
    const auto start = tag.find(' ') + 1;
    manual[tag.substr(start, tag.find(' ', start) - start)] = plain(text);
  }
  EXPECT_EQ(manual, usage);
}

}  // namespace
