#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "journal/JournalReader.h"

namespace review {

// A text of the user's language.
std::string text(const std::string& key);
// A time into a session: "m:ss" under an hour, "h:mm:ss" beyond.
std::string clockTime(double seconds);

// A session's start as the journal wrote it ("2027-01-05T20:00:00Z"), as its day
// ("2027-01-05") and its time of day ("20:00"); nothing for a date not written so.
struct ShownDate {
  std::string day;
  std::string time;
};
std::optional<ShownDate> shownDate(const std::string& isoDate);

// One line of a session's timeline, in the user's language.
struct TimelineLine {
  double t = 0;
  std::string what;
  std::filesystem::path sound;      // the word's or the question's recording; empty without
  std::filesystem::path thumbnail;  // a picture's; empty for other lines
};

// The lines a session's timeline shows, in the journal's order: every entry but the EMF
// samples (the plot draws those) and events this program does not know.
std::vector<TimelineLine> timelineOf(const journal::Session& session);

// How long the session lasted: its last entry's time.
double sessionLength(const journal::Session& session);

}  // namespace review
