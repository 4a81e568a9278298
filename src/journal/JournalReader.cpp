#include "journal/JournalReader.h"

#include <fstream>
#include <string>

namespace journal {

bool parseEntry(const std::string& line, Entry& entry) {
  auto object = nlohmann::json::parse(line, nullptr, false);
  if (!object.is_object()) return false;
  auto t = object.find("t");
  auto event = object.find("event");
  if (t == object.end() || !t->is_number() || event == object.end() || !event->is_string())
    return false;
  entry.t = t->get<double>();
  entry.event = event->get<std::string>();
  object.erase("t");
  object.erase("event");
  entry.fields = std::move(object);
  return true;
}

const Entry* sessionStart(const Session& session) {
  for (const auto& entry : session.entries)
    if (entry.event == "session_start") return &entry;
  return nullptr;
}

Session readSession(const std::filesystem::path& folder) {
  Session session{folder, {}, false};
  std::ifstream in(folder / "journal.jsonl", std::ios::binary);
  if (!in) return session;
  std::string text(kMaxJournalBytes, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  std::size_t start = 0;
  // Only whole lines: the part after the last newline is a line being (or killed while) written.
  for (std::size_t end = text.find('\n'); end != std::string::npos;
       start = end + 1, end = text.find('\n', start)) {
    Entry entry;
    if (!parseEntry(text.substr(start, end - start), entry)) continue;
    if (entry.event == "session_end") session.ended = true;
    session.entries.push_back(std::move(entry));
  }
  return session;
}

}  // namespace journal
