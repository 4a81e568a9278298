/*
 * Supplies the defaults for settings that are absent or unusable, and turns megabytes into bytes.
 */
#include "journal/JournalSettings.h"

#include "platform/system/UserDefaults.h"

namespace journal {

bool keepQuestions(const platform::UserDefaults& defaults) {
  return !defaults.hasKey(kKeepQuestionsKey) || defaults.boolForKey(kKeepQuestionsKey);
}

std::uintmax_t mostBytes(const platform::UserDefaults& defaults) {
  const std::int64_t megabytes = defaults.integerForKey(kMostMegabytesKey);
  // The default of 1024 becomes 1073741824.
  return static_cast<std::uintmax_t>(megabytes > 0 ? megabytes : kDefaultMostMegabytes) << 20;
}

}  // namespace journal
