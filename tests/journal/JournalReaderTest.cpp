/*
 * Feeds hand-written journal text to journal::readSession and checks what comes back: the entries
 * in file order, whether the session ended, and the fields left once time and event name are taken
 * out. Each test works in its own temporary folder and passes readSession the folder, not the
 * file. The last test puts nothing, or something other than a regular file, where the journal
 * should be.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "journal/JournalReader.h"
#include "support/TemporaryFolder.h"

namespace {

void writeJournal(const std::filesystem::path& folder, const std::string& text) {
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file, so the text is complete before a reader opens it.
  std::ofstream(folder / "journal.jsonl", std::ios::binary) << text;
}

struct ReadCase {
  const char* name;
  std::string text;
  std::vector<std::string> events;
  bool ended;
};

TEST(JournalReader, KeepsTheWholeEventLinesOnly) {
  const std::string start = R"({"t":0.0,"event":"session_start","language":"en"})"
                            "\n";
  const std::string end = R"({"t":9.5,"event":"session_end"})"
                          "\n";
  // A line counts only once its newline is there: the third case holds complete JSON yet yields
  // session_start alone. In the fourth, an array, a t that is no number, a missing event, invalid
  // UTF-8 and an empty line are skipped one by one, and reading goes on to the session_end after
  // them.
  const std::vector<ReadCase> cases = {
      {"ended session", start + end, {"session_start", "session_end"}, true},
      {"killed while writing a line", start + R"({"t":1.0,"event":"wo)", {"session_start"}, false},
      {"a whole last line without its newline",
       start + R"({"t":1.0,"event":"word"})",
       {"session_start"},
       false},
      {"lines that are not events",
       start + "not json\n[1,2]\n{\"t\":\"soon\",\"event\":\"x\"}\n{\"t\":1}\n\xff\xfe\n\n" + end,
       {"session_start", "session_end"},
       true},
      {"empty", "", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TemporaryFolder folder;
    writeJournal(folder.path(), c.text);
    const auto session = journal::readSession(folder.path());
    std::vector<std::string> events;
    for (const auto& entry : session.entries) events.push_back(entry.event);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(session.ended, c.ended);
    EXPECT_EQ(session.folder, folder.path());
  }
}

TEST(JournalReader, SplitsTimeAndEventFromTheFields) {
  testing_support::TemporaryFolder folder;
  writeJournal(folder.path(),
               R"({"t":12.25,"event":"word","ghost":3,"text":"Michele","sound":"speech/0005.wav"})"
               "\n");
  const auto session = journal::readSession(folder.path());
  ASSERT_EQ(session.entries.size(), 1u);
  const auto& entry = session.entries[0];
  EXPECT_DOUBLE_EQ(entry.t, 12.25);
  EXPECT_EQ(entry.event, "word");
  EXPECT_EQ(entry.fields,
            nlohmann::json({{"ghost", 3}, {"text", "Michele"}, {"sound", "speech/0005.wav"}}));
  EXPECT_EQ(journal::textField(entry.fields, "text"), "Michele");
  // The field exists but holds the number 3, so textField gives an empty string instead of
  // converting it.
  EXPECT_EQ(journal::textField(entry.fields, "ghost"), "");
}

// A journal that is no file to read (none, a FIFO that would hold the reader, a folder) is an
// empty session, at once.
TEST(JournalReader, AJournalThatIsNoFileIsAnEmptySession) {
  testing_support::TemporaryFolder folder;
  const auto fifo = folder.path() / "fifo";
  const auto tree = folder.path() / "tree";
  std::filesystem::create_directories(fifo);
  ASSERT_EQ(::mkfifo((fifo / "journal.jsonl").c_str(), 0600), 0);
  std::filesystem::create_directories(tree / "journal.jsonl");
  for (const auto& session : {folder.path() / "nowhere", fifo, tree}) {
    SCOPED_TRACE(session);
    const auto read = journal::readSession(session);
    EXPECT_TRUE(read.entries.empty());
    EXPECT_FALSE(read.ended);
  }
}

}  // namespace
