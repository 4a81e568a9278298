#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "journal/JournalEntry.h"

namespace journal {

// A session as its journal kept it. `ended` says whether it reached its end: a session that
// was killed or is still going has no `session_end`.
struct Session {
  std::filesystem::path folder;
  std::vector<Entry> entries;
  bool ended = false;
};

// The most of a journal that is read: a longer one (days of a session) is read up to there.
inline constexpr std::size_t kMaxJournalBytes = 64u << 20;

// Reads folder/journal.jsonl. A last line without its end (the session was killed while
// writing it) is left out, as is any line that is not an event; a missing or unreadable file
// answers a session without entries. Never throws on what the file holds.
[[nodiscard]] Session readSession(const std::filesystem::path& folder);

// The session's session_start entry; nothing when its journal lost it.
[[nodiscard]] const Entry* sessionStart(const Session& session);

// Reads one journal line into `entry`; false when the line is not an event.
[[nodiscard]] bool parseEntry(const std::string& line, Entry& entry);

}  // namespace journal
