/*
 * Builds session folders by hand under a temporary root and checks how journal::SessionStore lists
 * them, deletes them and holds their total size to a bound. makeSession writes a journal and a
 * media file of a chosen size, so a test decides the order, the byte count and whether a session
 * ended. The last test covers the default root, which depends on the XDG_DATA_HOME environment
 * variable, and puts the variable back afterwards.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "journal/SessionStore.h"
#include "support/Problems.h"
#include "support/TemporaryFolder.h"

namespace {

using testing_support::succeeded;

// A session folder of `mediaBytes` of media, started at `date`.
std::filesystem::path makeSession(const std::filesystem::path& root, const std::string& name,
                                  const std::string& date, std::size_t mediaBytes, bool ended) {
  const auto folder = root / name;
  std::filesystem::create_directories(folder / "media");
  // This stream stays open until the function returns; its destructor then flushes the journal,
  // before a caller can list the folder.
  std::ofstream journal(folder / "journal.jsonl", std::ios::binary);
  journal << R"({"t":0.0,"event":"session_start","date":")" << date << R"(","language":"fr"})"
          << '\n';
  if (ended) journal << R"({"t":3.0,"event":"session_end"})" << '\n';
  std::ofstream(folder / "media" / "word.wav", std::ios::binary) << std::string(mediaBytes, 'x');
  return folder;
}

class SessionStoreTest : public ::testing::Test {
 protected:
  testing_support::TemporaryFolder folder_;
  std::filesystem::path root_ = folder_.path() / "sessions";
  journal::SessionStore store_{root_};
};

TEST_F(SessionStoreTest, ListsTheNewestFirstWithWhatEachKept) {
  makeSession(root_, "2027-01-03T10-00-00Z", "2027-01-03T10:00:00Z", 100, true);
  makeSession(root_, "2027-01-05T08-30-00Z", "2027-01-05T08:30:00Z", 10, false);
  std::ofstream(root_ / "stray-file") << "not a session";
  const auto sessions = store_.list();
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[0].startDate, "2027-01-05T08:30:00Z");
  EXPECT_FALSE(sessions[0].ended);
  EXPECT_EQ(sessions[0].entries, 1u);
  EXPECT_EQ(sessions[1].startDate, "2027-01-03T10:00:00Z");
  EXPECT_TRUE(sessions[1].ended);
  EXPECT_EQ(sessions[1].language, "fr");
  EXPECT_EQ(sessions[1].entries, 2u);
  // The size counts media and journal together. The journal's part is read from disk, so the test
  // does not depend on the exact length of its JSON.
  EXPECT_EQ(sessions[1].bytes,
            100 + std::filesystem::file_size(sessions[1].folder / "journal.jsonl"));
}

TEST_F(SessionStoreTest, ForgetsOnlyItsOwnSessions) {
  const auto session = makeSession(root_, "2027-01-03T10-00-00Z", "x", 1, true);
  const auto outside = makeSession(folder_.path(), "elsewhere", "x", 1, true);
  EXPECT_TRUE(store_.forget(outside).failed());
  // As text this path begins with the root, but its two ".." steps lead to the same outside
  // folder, so comparing path prefixes alone would let it through.
  EXPECT_TRUE(store_.forget(root_ / "2027-01-03T10-00-00Z" / ".." / ".." / "elsewhere").failed());
  EXPECT_TRUE(store_.forget(root_).failed());
  EXPECT_TRUE(std::filesystem::exists(outside));
  ASSERT_TRUE(succeeded(store_.forget(session)));
  EXPECT_FALSE(std::filesystem::exists(session));
  EXPECT_TRUE(store_.list().empty());
}

TEST_F(SessionStoreTest, TheBoundRemovesTheOldestButNeverTheSessionGoingOn) {
  // Each folder holds 1000 media bytes and a short journal of under 100. Three come to more than
  // 3000 and break the bound of 2500, while two stay below it, so a single removal is enough.
  const auto oldest = makeSession(root_, "2027-01-01T00-00-00Z", "a", 1000, true);
  const auto older = makeSession(root_, "2027-01-02T00-00-00Z", "b", 1000, true);
  const auto newer = makeSession(root_, "2027-01-03T00-00-00Z", "c", 1000, true);
  // The session going on is the oldest one here (a clock set back): it stays all the same.
  const auto removed = store_.enforceBound(2500, oldest);
  EXPECT_EQ(removed, std::vector<std::filesystem::path>{older});
  EXPECT_TRUE(std::filesystem::exists(oldest));
  EXPECT_TRUE(std::filesystem::exists(newer));
  const auto told = store_.lastRemoved();
  ASSERT_EQ(told.size(), 1u);
  // lastRemoved gives the folder's bare name, whereas enforceBound returned the full path.
  EXPECT_EQ(told[0].folder, "2027-01-02T00-00-00Z");
  EXPECT_EQ(told[0].startDate, "b");
  EXPECT_GT(told[0].bytes, 1000u);

  // Within the bound nothing goes, and the last removal is still what the user is told.
  EXPECT_TRUE(store_.enforceBound(1u << 20, newer).empty());
  EXPECT_EQ(store_.lastRemoved().size(), 1u);
  EXPECT_EQ(store_.list().size(), 2u);
}

TEST(SessionStoreRoot, FollowsTheDataHome) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  // The value is copied before setenv runs, since changing the environment may invalidate the
  // pointer from getenv. Afterwards saved is only tested for null, which tells an unset variable
  // from an empty one when restoring.
  const std::string restore = saved ? saved : "";
  ::setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(journal::SessionStore::defaultRoot(), "/data/home/umbrascope/sessions");
  ::setenv("XDG_DATA_HOME", "relative/not/used", 1);
  // This rules out the relative value as a base without fixing which fallback is used instead.
  EXPECT_NE(journal::SessionStore::defaultRoot(), "relative/not/used/umbrascope/sessions");
  if (saved) {
    ::setenv("XDG_DATA_HOME", restore.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
}

}  // namespace
