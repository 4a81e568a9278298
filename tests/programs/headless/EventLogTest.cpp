/*
 * Writes events to a file of JSON lines in a temporary folder, then reads it back and compares.
 * The log asks for the time through a lambda that reads the fixture's now_, so a test sets a
 * line's time by assigning to it. Losses go into an object the fixture owns, apart from the log,
 * so they can still be read once the log is gone.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "programs/headless/EventLog.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

// A line that is not whole JSON makes parse throw and so fails the test; a file that cannot be
// opened gives an empty list.
std::vector<nlohmann::json> linesOf(const fs::path& file) {
  std::ifstream in(file);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

class EventLogTest : public ::testing::Test {
 protected:
  testing_support::TemporaryFolder folder_;
  // Built from folder_, which must therefore stay declared above it.
  fs::path file_ = folder_.path() / "events.jsonl";
  headless::OutputLosses losses_;
  double now_ = 1.5;
};

TEST_F(EventLogTest, TextThatIsNotUtf8IsWrittenWithReplacementCharacters) {
  {
    headless::EventLog events(
        file_, [this] { return now_; }, losses_);
    // A Latin-1 folder name, as a user's --speech-out may hold.
    events.write("speech", {{"file", "/tmp/caf\xe9/0000.wav"}});
    events.write("speech", {{"file", "/tmp/caf\xc3\xa9/0001.wav"}});
    EXPECT_EQ(events.count("speech"), 2u);
  }
  const auto lines = linesOf(file_);
  ASSERT_EQ(lines.size(), 2u);
  // The lone byte e9 is no complete UTF-8 sequence and becomes one U+FFFD, with the slash after it
  // kept; the pair c3 a9 is valid and passes unchanged.
  EXPECT_EQ(lines[0]["file"], "/tmp/caf\xef\xbf\xbd/0000.wav");  // U+FFFD
  EXPECT_EQ(lines[1]["file"], "/tmp/caf\xc3\xa9/0001.wav");
  EXPECT_EQ(lines[0]["t"], 1.5);
}

TEST_F(EventLogTest, ALineWaitingForItsFileKeepsItsPlaceOrIsDropped) {
  headless::EventLog events(
      file_, [this] { return now_; }, losses_);
  const auto first = events.writeWhenSettled("snapshot", {{"file", "snapshots/00000.png"}});
  now_ = 2;
  events.write("word", {{"word", "Mort"}});
  const auto second = events.writeWhenSettled("snapshot", {{"file", "snapshots/00001.png"}});
  now_ = 3;
  events.write("word", {{"word", "Ici"}});
  EXPECT_TRUE(linesOf(file_).empty());  // everything waits for the first file
  // Settling the second line first writes nothing out, as the first still holds the queue.
  events.settle(second, false);         // its file never came
  events.settle(first, true);
  const auto lines = linesOf(file_);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["event"], "snapshot");
  // The time is taken when the line is handed in, not when it is settled at 3.
  EXPECT_EQ(lines[0]["t"], 1.5);
  EXPECT_EQ(lines[1]["word"], "Mort");
  EXPECT_EQ(lines[2]["word"], "Ici");
  // The dropped snapshot is not counted, which leaves one snapshot and two words, and it is no
  // loss either.
  EXPECT_EQ(events.count(), 3u);
  EXPECT_EQ(events.count("snapshot"), 1u);
  EXPECT_FALSE(losses_.any());
}

// The word was still said: the run's counts hold it, the file does not.
TEST_F(EventLogTest, ALineThatCannotBeWrittenIsCountedAsLostAndNoHalfLineStays) {
  // The file may hold one line and a half: the next line is refused by the size limit.
  struct rlimit limit {};
  getrlimit(RLIMIT_FSIZE, &limit);
  const struct rlimit before = limit;
  // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error the log can
  // handle.
  std::signal(SIGXFSZ, SIG_IGN);
  {
    headless::EventLog events(
        file_, [this] { return now_; }, losses_);
    events.write("word", {{"word", "Mort"}});
    // Only the soft limit is lowered, so it can be raised again afterwards. The file's size is
    // read here, so the first line must already be on disk.
    limit.rlim_cur = static_cast<rlim_t>(fs::file_size(file_) + 10);
    setrlimit(RLIMIT_FSIZE, &limit);
    events.write("word", {{"word", "A word too long to fit in the ten bytes left"}});
    setrlimit(RLIMIT_FSIZE, &before);
    events.write("word", {{"word", "Ici"}});
    // By name, all three words said are counted; without a name, the two lines that reached the
    // file.
    EXPECT_EQ(events.count("word"), 3u);
    EXPECT_EQ(events.count(), 2u);
  }
  std::signal(SIGXFSZ, SIG_DFL);
  const auto lines = linesOf(file_);  // parses every line: none is cut
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["word"], "Ici");
  EXPECT_TRUE(losses_.any());
  // The space after "event" rules out a plural.
  EXPECT_EQ(losses_.describe().substr(0, 8), "1 event ");
}

TEST_F(EventLogTest, TheFileIsNotOpenedThroughASymbolicLink) {
  const fs::path elsewhere = folder_.path() / "elsewhere.txt";
  std::ofstream(elsewhere) << "kept\n";
  fs::create_symlink(elsewhere, file_);
  const headless::EventLog events(
      file_, [this] { return now_; }, losses_);
  EXPECT_FALSE(events.isOpen());
  EXPECT_NE(events.openError().find("events.jsonl"), std::string::npos);
  // An open that followed the link could have emptied or changed the target, so its text is
  // checked too.
  std::ifstream in(elsewhere);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "kept");
}

}  // namespace
