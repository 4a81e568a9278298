#include "journal/JournalReader.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace journal {

std::optional<Entry> parseEntry(const std::string& line) {
  auto object = nlohmann::json::parse(line, nullptr, false);
  if (!object.is_object()) return std::nullopt;
  auto t = object.find("t");
  auto event = object.find("event");
  if (t == object.end() || !t->is_number() || event == object.end() || !event->is_string())
    return std::nullopt;
  const double time = t->get<double>();
  std::string name = event->get<std::string>();
  object.erase("t");
  object.erase("event");
  return Entry{time, std::move(name), std::move(object)};
}

const Entry* sessionStart(const Session& session) {
  for (const auto& entry : session.entries)
    if (entry.event == "session_start") return &entry;
  return nullptr;
}

Session readSession(const std::filesystem::path& folder) {
  Session session{folder, {}, false};
  const auto file = folder / "journal.jsonl";
  // Only a regular file is opened (a FIFO put there would hold the reader), and only as much of
  // it as a journal may hold is read, sized to the file: a list reads every session's.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return session;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return session;
  std::ifstream in(file, std::ios::binary);
  if (!in) return session;
  std::string text(static_cast<std::size_t>(std::min<std::uintmax_t>(size, kMaxJournalBytes)),
                   '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  std::size_t start = 0;
  // Only whole lines: the part after the last newline is a line being (or killed while) written.
  for (std::size_t end = text.find('\n'); end != std::string::npos;
       start = end + 1, end = text.find('\n', start)) {
    auto entry = parseEntry(text.substr(start, end - start));
    if (!entry) continue;
    if (entry->event == "session_end") session.ended = true;
    session.entries.push_back(std::move(*entry));
  }
  return session;
}

}  // namespace journal
