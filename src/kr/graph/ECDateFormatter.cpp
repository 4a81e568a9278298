/*
 * Turns dates into text and back by a pattern of year, month, day, hour, minute and second
 * letters. The constructor cuts the pattern into tokens once; writing and reading then walk the
 * same tokens in order, and the time zone converts between a moment and its calendar fields.
 * Reading is strict: the whole text must match and the fields must form a real date and time, or
 * there is no result.
 */
#include "kr/graph/ECDateFormatter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// Other letters have no special meaning and go into the text as they are.
constexpr std::string_view kFieldLetters = "yMdHms";

// By the Gregorian rule 2000 and 2024 are leap years, 1900 is not.
bool isLeap(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(std::int64_t year, int month) {
  constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12, as it indexes the table.
  return month == 2 && isLeap(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

std::string padded(std::int64_t value, int width) {
  // The width counts digits only and never shortens: -5 at width 2 gives "-05", 2024 at width 1
  // gives "2024".
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (static_cast<int>(digits.size()) < width) {
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  }
  return value < 0 ? "-" + digits : digits;
}

std::string monthName(int month, int count) {
  const std::string_view name = kMonthNames[static_cast<std::size_t>(month - 1)];
  return std::string(count == 3 ? name.substr(0, 3) : name);
}

// Reads up to `maxDigits` digits at `pos`; nothing when there is none.
std::optional<std::int64_t> readNumber(const std::string& text, std::size_t& pos, int maxDigits) {
  std::int64_t value = 0;
  int digits = 0;
  while (pos < text.size() && digits < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
    value = value * 10 + (text[pos++] - '0');
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  return value;
}

std::optional<int> readMonthName(const std::string& text, std::size_t& pos, int count) {
  for (std::size_t m = 0; m < kMonthNames.size(); ++m) {
    const std::string name = monthName(static_cast<int>(m) + 1, count);
    // Case matters. With a count of 3 only "Mar" is consumed from "March", and "ch" is left for
    // the next token to match.
    if (text.compare(pos, name.size(), name) == 0) {
      pos += name.size();
      return static_cast<int>(m) + 1;
    }
  }
  return std::nullopt;
}

}  // namespace

ECDateFormatter::ECDateFormatter(const std::string& format, ECTimeZone zone) : zone_(zone) {
  auto addLiteral = [this](char c) {
    // Letter 0 marks a literal. Neighbouring literal characters share a token, so "yyyy-MM"
    // becomes y with count 4, "-", and M with count 2.
    if (tokens_.empty() || tokens_.back().letter != 0) tokens_.push_back({0, 0, {}});
    tokens_.back().literal += c;
  };
  for (std::size_t i = 0; i < format.size();) {
    const char c = format[i];
    if (c == '\'') {
      // '' is a quote; 'text' is text.
      if (i + 1 < format.size() && format[i + 1] == '\'') {
        addLiteral('\'');
        i += 2;
        continue;
      }
      // Field letters inside quotes stay text. A quote that is never closed runs to the end of the
      // format.
      for (++i; i < format.size() && format[i] != '\''; ++i) addLiteral(format[i]);
      ++i;
    } else if (kFieldLetters.find(c) != std::string_view::npos) {
      int count = 0;
      while (i < format.size() && format[i] == c) ++count, ++i;
      tokens_.push_back({c, count, {}});
    } else {
      addLiteral(c);
      ++i;
    }
  }
}

std::string ECDateFormatter::stringFromDate(ECDate date) const {
  const ECTimeZone::Fields f = zone_.fieldsOf(date);
  std::string out;
  for (const Token& t : tokens_) {
    switch (t.letter) {
      case 'y':
        out += t.count == 2 ? padded(f.year % 100, 2) : padded(f.year, t.count);
        break;
      case 'M':
        out += t.count >= 3 ? monthName(f.month, t.count) : padded(f.month, t.count);
        break;
      case 'd':
        out += padded(f.day, t.count);
        break;
      case 'H':
        out += padded(f.hour, t.count);
        break;
      case 'm':
        out += padded(f.minute, t.count);
        break;
      case 's':
        // Rounded down, so 59.9 is written as 59 and never as 60.
        out += padded(static_cast<std::int64_t>(std::floor(f.second)), t.count);
        break;
      default:
        out += t.literal;
    }
  }
  return out;
}

std::optional<ECDate> ECDateFormatter::dateFromString(const std::string& text) const {
  ECTimeZone::Fields f;
  std::size_t pos = 0;
  for (const Token& t : tokens_) {
    if (t.letter == 0) {
      if (text.compare(pos, t.literal.size(), t.literal) != 0) return std::nullopt;
      pos += t.literal.size();
      continue;
    }
    if (t.letter == 'M' && t.count >= 3) {
      auto month = readMonthName(text, pos, t.count);
      if (!month) return std::nullopt;
      f.month = *month;
      continue;
    }
    // A number may be longer than its pattern, up to two digits or four for a year, so "M" reads
    // "12". The limit also separates fields with nothing between them: "20240305" reads as
    // "yyyyMMdd".
    const int maxDigits = t.letter == 'y' ? (t.count == 2 ? 2 : 4) : 2;
    auto value = readNumber(text, pos, std::max(t.count, maxDigits));
    if (!value) return std::nullopt;
    switch (t.letter) {
      case 'y':
        // Two digits always mean 2000 to 2099, so 1999 written with "yy" comes back as 2099.
        f.year = t.count == 2 ? 2000 + *value : *value;
        break;
      case 'M':
        f.month = static_cast<int>(*value);
        break;
      case 'd':
        f.day = static_cast<int>(*value);
        break;
      case 'H':
        f.hour = static_cast<int>(*value);
        break;
      case 'm':
        f.minute = static_cast<int>(*value);
        break;
      default:
        f.second = static_cast<double>(*value);
    }
  }
  if (pos != text.size()) return std::nullopt;
  // The month is tested before daysInMonth uses it as an index. This refuses 29 February 2023 but
  // takes it in 2024.
  if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > daysInMonth(f.year, f.month) ||
      f.hour > 23 || f.minute > 59 || f.second > 59) {
    return std::nullopt;
  }
  return zone_.dateOf(f);
}
