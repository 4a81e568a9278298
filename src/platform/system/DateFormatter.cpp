/*
 * Turns seconds since the 2001 reference date into local calendar fields, then walks the format
 * once from left to right. Each run of one repeated letter becomes a field as wide as the run, and
 * other characters are copied, with quotes marking literal text.
 */
#include "platform/system/DateFormatter.h"

#include <cmath>
#include <ctime>

#include "platform/exec/Clock.h"

namespace platform {
namespace {

constexpr const char* kMonths[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};

std::string field(char letter, std::size_t count, const std::tm& tm) {
  auto number = [count](int value) {
    std::string text = std::to_string(value);
    // Padding only lengthens: 7 with count 2 gives 07, while 2024 with count 1 stays 2024.
    if (text.size() < count) text.insert(0, count - text.size(), '0');
    return text;
  };
  switch (letter) {
    case 'y': {
      const int year = tm.tm_year + 1900;
      return count == 2 ? number(year % 100) : number(year);
    }
    case 'M':
      if (count >= 4) return kMonths[tm.tm_mon];
      if (count == 3) return std::string(kMonths[tm.tm_mon]).substr(0, 3);
      return number(tm.tm_mon + 1);
    case 'd':
      return number(tm.tm_mday);
    case 'H':
      return number(tm.tm_hour);
    case 'h':
      // Hours 0 and 12 both show as 12, and 13 shows as 1.
      return number(tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12);
    case 'm':
      return number(tm.tm_min);
    case 's':
      return number(tm.tm_sec);
    case 'a':
      return tm.tm_hour < 12 ? "AM" : "PM";
    default:
      return std::string(count, letter);
  }
}

}  // namespace

std::string DateFormatter::stringFromDate(double absoluteTime) const {
  // Rounding down matters before 1970: -0.5 must fall in second -1, whereas a plain cast would
  // give 0.
  const auto unixTime = static_cast<std::time_t>(std::floor(absoluteTime + kReferenceDateOffset));
  std::tm tm{};
  localtime_r(&unixTime, &tm);
  std::string out;
  for (std::size_t i = 0; i < format_.size();) {
    const char c = format_[i];
    if (c == '\'') {
      const auto end = format_.find('\'', i + 1);
      if (end == i + 1) {
        out += '\'';  // '' is a quote
      } else {
        out += format_.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
      }
      // An opening quote without a closing one takes the rest of the format as literal text.
      i = end == std::string::npos ? format_.size() : end + 1;
      continue;
    }
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      std::size_t count = 1;
      while (i + count < format_.size() && format_[i + count] == c) ++count;
      out += field(c, count, tm);
      i += count;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace platform
