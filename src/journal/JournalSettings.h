#pragma once

#include <cstdint>

namespace platform {
class UserDefaults;
}

namespace journal {

// The user's settings of the journal, in the app's defaults.
// Whether a question asked to the spirits keeps its recorded sound (absent: yes).
inline constexpr const char* kKeepQuestionsKey = "journal_keep_questions";
// What all the sessions may take on disk, in megabytes (absent or not positive: the default).
inline constexpr const char* kMostMegabytesKey = "journal_max_megabytes";
inline constexpr std::int64_t kDefaultMostMegabytes = 1024;

bool keepQuestions(const platform::UserDefaults& defaults);
std::uintmax_t mostBytes(const platform::UserDefaults& defaults);

}  // namespace journal
