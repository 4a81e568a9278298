#include <gtest/gtest.h>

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

}  // namespace
