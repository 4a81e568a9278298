/*
 * Turns a journal session into the words and times its screens show. Each entry's event name
 * selects a function from a table, which fills a localized sentence from the entry's fields.
 * Missing fields fall back to a substitute or a shorter sentence, so an incomplete entry still
 * gets its line, while an event without a table entry gets none.
 */
#include "review/JournalText.h"

#include <functional>
#include <map>

#include "platform/system/Bundle.h"
#include "platform/system/Format.h"

namespace review {
namespace {

using journal::textField;
using Fields = nlohmann::json;

// A number field shown as a whole number; "?" when the journal has none.
std::string wholeNumber(const Fields& fields, const char* key) {
  // The fraction is cut, not rounded: 34.9 shows as 34. A number stored as a string also gives
  // "?".
  auto it = fields.find(key);
  if (it == fields.end() || !it->is_number()) return "?";
  return platform::format("%d", {static_cast<int>(it->get<double>())});
}

// A locale key wins, as it can be shown in the user's language; the plain type is shown as
// written, and a general word stands in when both are empty.
std::string ghostType(const Fields& fields) {
  const std::string key = textField(fields, "typeKey");
  if (!key.empty()) return text(key);
  const std::string type = textField(fields, "type");
  return type.empty() ? text("type_other") : type;
}

// The percentage may be a string, shown exactly as it is, or a number, which gets its sign here:
// 72.6 becomes "72%". With neither, the answer stands without parentheses.
std::string answer(const Fields& fields) {
  std::string percent = textField(fields, "percent");
  if (percent.empty()) {
    auto it = fields.find("percent");
    if (it != fields.end() && it->is_number()) percent = wholeNumber(fields, "percent") + "%";
  }
  const std::string said = platform::format(text("journal_ev_answer"), {textField(fields, "text")});
  return percent.empty() ? said : said + " (" + percent + ")";
}

using Describe = std::function<std::string(const Fields&)>;

// The table is built once, on first use, but its functions look their words up on every call, so
// no localized text is kept in it. A new event needs an entry here to appear in the timeline.
const std::map<std::string, Describe>& descriptions() {
  static const std::map<std::string, Describe> kDescriptions{
      {"session_start",
       [](const Fields& f) {
         const std::string camera = textField(f, "camera");
         return camera.empty() ? text("journal_ev_start")
                               : platform::format(text("journal_ev_start_camera"), {camera});
       }},
      {"ghost_appeared",
       [](const Fields& f) {
         return platform::format(text("journal_ev_appeared"),
                                 {ghostType(f), wholeNumber(f, "age")});
       }},
      {"ghost_seen", [](const Fields&) { return text("journal_ev_seen"); }},
      {"ghost_left", [](const Fields&) { return text("journal_ev_left"); }},
      {"word",
       [](const Fields& f) {
         return platform::format(text("journal_ev_word"), {textField(f, "text")});
       }},
      {"picture", [](const Fields&) { return text("journal_ev_picture"); }},
      {"question", [](const Fields&) { return text("journal_ev_question"); }},
      {"answer", answer},
      {"recording",
       [](const Fields& f) {
         const std::string state = textField(f, "state");
         // Two spellings count as a start; any other state, or none, reads as a stop.
         const bool started = state == "start" || state == "started";
         return text(started ? "journal_ev_recording_start" : "journal_ev_recording_stop");
       }},
      {"session_end", [](const Fields&) { return text("journal_ev_end"); }},
  };
  return kDescriptions;
}

// A path of the journal, relative to its session's folder; empty when the entry has none.
std::filesystem::path inFolder(const journal::Session& session, const Fields& fields,
                               const char* key) {
  const std::string relative = textField(fields, key);
  if (relative.empty()) return {};
  return session.folder / relative;
}

}  // namespace

std::string text(const std::string& key) { return platform::Bundle::main().localizedText(key); }

std::string clockTime(double seconds) {
  const auto whole = static_cast<long long>(seconds < 0 ? 0 : seconds);
  const long long hours = whole / 3600;
  const long long minutes = whole / 60 % 60;
  const long long rest = whole % 60;
  if (hours > 0) return platform::format("%d:%02d:%02d", {hours, minutes, rest});
  return platform::format("%d:%02d", {minutes, rest});
}

std::optional<ShownDate> shownDate(const std::string& isoDate) {
  // Sixteen characters reach just past the minutes, so the size test must come first to keep the
  // index and both cuts in range. A time part of T21:07:33 gives "21:07"; seconds and any zone are
  // dropped without conversion.
  if (isoDate.size() < 16 || isoDate[10] != 'T') return std::nullopt;
  return ShownDate{isoDate.substr(0, 10), isoDate.substr(11, 5)};
}

std::vector<TimelineLine> timelineOf(const journal::Session& session) {
  std::vector<TimelineLine> lines;
  const auto& known = descriptions();
  for (const auto& entry : session.entries) {
    const auto describe = known.find(entry.event);
    // Skipped entries make the result shorter than the session's entries, so a line's index is not
    // an entry's index.
    if (describe == known.end()) continue;
    TimelineLine line;
    line.t = entry.t;
    line.what = describe->second(entry.fields);
    if (entry.event == "word" || entry.event == "question") {
      line.sound = inFolder(session, entry.fields, "sound");
    }
    if (entry.event == "picture") line.thumbnail = inFolder(session, entry.fields, "thumbnail");
    lines.push_back(std::move(line));
  }
  return lines;
}

// Takes the time of the last entry, even one timelineOf skips, and relies on entries being in time
// order.
double sessionLength(const journal::Session& session) {
  return session.entries.empty() ? 0 : session.entries.back().t;
}

}  // namespace review
