#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "programs/headless/EventLog.h"

namespace {

namespace fs = std::filesystem;

TEST(EventLogTest, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
  const fs::path file =
      fs::temp_directory_path() / ("event-log-" + std::to_string(::getpid()) + ".jsonl");
  {
    headless::EventLog events(file, [] { return 1.5; });
    // A Latin-1 folder name, as a user's --speech-out may hold.
    events.write("speech", {{"file", "/tmp/caf\xe9/0000.wav"}});
    events.write("speech", {{"file", "/tmp/caf\xc3\xa9/0001.wav"}});
    EXPECT_EQ(events.count("speech"), 2u);
  }
  std::ifstream in(file);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  fs::remove(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["file"], "/tmp/caf\xef\xbf\xbd/0000.wav");  // U+FFFD
  EXPECT_EQ(lines[1]["file"], "/tmp/caf\xc3\xa9/0001.wav");
  EXPECT_EQ(lines[0]["t"], 1.5);
}

}  // namespace
