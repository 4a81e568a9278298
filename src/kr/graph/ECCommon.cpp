/*
 * Implements the text, date, archive, view and integer-list helpers, which keep no state between
 * calls. Text helpers that count or cut by position first split the bytes into UTF-8 characters
 * and join them again afterwards. Date helpers go through an ECDateFormatter, mostly in the
 * device's zone, and some rework a date by writing it as text and reading it back. Archive helpers
 * let ECDocuments turn the name into a path before they touch a file.
 */
#include "kr/graph/ECCommon.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "kr/graph/ECDateFormatter.h"
#include "kr/graph/ECDocuments.h"
#include "platform/exec/Clock.h"
#include "platform/system/FileWriting.h"
#include "platform/system/Format.h"
#include "platform/system/Json.h"

namespace {

// An ordinary text, not an absent value: callers have to compare with it, and cannot tell it from
// input that really reads "nil".
constexpr const char* kNil = "nil";
constexpr const char* kDateAndTimeFormat = "yyyy-MM-dd HH:mm:ss";
// An alert always has a title on screen.
constexpr const char* kDefaultAlertTitle = "Information";

constexpr std::array<const char*, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// "01" for January.
std::string monthNumber(std::size_t index) { return platform::format("%02d", {index + 1}); }

// The text cut into UTF-8 characters; a malformed byte is a character of its own.
std::vector<std::string> characters(const std::string& s) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto lead = static_cast<unsigned char>(s[i]);
    // The lead byte announces the length of the character. A stray continuation byte (0x80 to
    // 0xBF) matches none of the ranges above it and counts as 1.
    std::size_t length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC0 ? 2
                                        : 1;
    // Takes continuation bytes only while they last, so a cut-off character does not swallow its
    // neighbour: E2 82 41 gives the piece E2 82 and then "A". j starts past i, so the loop moves
    // on even over bad bytes.
    std::size_t j = i + 1;
    while (j < s.size() && j < i + length && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
    out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// Joins the half-open range from..to; a `to` past the end is cut to the list, and an empty or
// reversed range gives an empty text.
std::string joined(const std::vector<std::string>& chars, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to && i < chars.size(); ++i) out += chars[i];
  return out;
}

std::vector<std::string> split(const std::string& s, const std::string& separator) {
  // An empty separator is found at every position without moving `start`, so the loop below would
  // never end.
  if (separator.empty()) return {s};
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at = s.find(separator); at != std::string::npos; at = s.find(separator, start)) {
    parts.push_back(s.substr(start, at - start));
    start = at + separator.size();
  }
  // The rest after the last separator is a part too, even when empty: "a--b" cut at "-" gives "a",
  // "" and "b".
  parts.push_back(s.substr(start));
  return parts;
}

std::string withoutEvery(const std::string& s, char c) {
  std::string out = s;
  out.erase(std::remove(out.begin(), out.end(), c), out.end());
  return out;
}

std::string nowAs(const std::string& format) {
  return ECCommon::sOfD(ECDate{platform::Clock::absoluteNow()}, format);
}

}  // namespace

std::string ECCommon::sClearSpaceOfS(const std::string& s) { return withoutEvery(s, ' '); }

std::string ECCommon::sClearFrontSpaceOfS(const std::string& s) {
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first);
}

std::string ECCommon::sClearNOfS(const std::string& s) { return withoutEvery(s, '\n'); }

std::string ECCommon::sAddEnterOfS(const std::string& s) { return s + "\r\n"; }

std::string ECCommon::sBetweenW1(const std::string& w1, const std::string& w2,
                                 const std::string& s) {
  const std::size_t start = s.find(w1);
  std::size_t end = s.find(w2);
  if (start == std::string::npos || end == std::string::npos) return kNil;
  if (start == end) {
    const std::string reversed(s.rbegin(), s.rend());
    const std::size_t inReversed = reversed.find(w2);
    if (inReversed == std::string::npos) return kNil;
    end = inReversed + s.size() - 1;
  }
  if (end < start) return kNil;
  // The cut stops just before w2, which is then put back, so both markers are in the answer: "["
  // and "]" in "a[b]c" give "[b]".
  return s.substr(start, end - start) + w2;
}

std::string ECCommon::sFillBlankOfS(const std::string& s, std::int32_t length) {
  // Signed and 64 bits wide, so that a negative length compares as smaller than any count and
  // returns the text as it is.
  const auto count = static_cast<std::int64_t>(characters(s).size());
  if (count >= length) return s;
  return s + std::string(static_cast<std::size_t>(length - count), ' ');
}

std::vector<std::string> ECCommon::saSplitMultiSpaceOfS(const std::string& s) {
  std::vector<std::string> pieces;
  std::string piece;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] != ' ') {
      piece += s[i++];
      continue;
    }
    // A run that reaches the end of the text has no next character; npos is then cut to the size.
    const std::size_t runEnd = std::min(s.find_first_not_of(' ', i), s.size());
    if (runEnd - i >= 3) {
      // The check drops the empty piece that a leading long run would give. The clear after the
      // move is needed because a moved-from string has unspecified content.
      if (!piece.empty()) pieces.push_back(std::move(piece));
      piece.clear();
    } else {
      piece.append(runEnd - i, ' ');
    }
    i = runEnd;
  }
  // Whatever still stands in `piece` has no long run after it and is left out: "a b   c" gives
  // only "a b".
  return pieces;
}

std::string ECCommon::sReplace(const std::string& target, const std::string& replacement,
                               const std::string& s) {
  if (target.empty()) return s;
  std::string out;
  std::size_t start = 0;
  for (std::size_t at = s.find(target); at != std::string::npos; at = s.find(target, start)) {
    out.append(s, start, at - start);
    out += replacement;
    // The search goes on behind the replaced part, and replacements are never searched themselves,
    // so turning "a" into "aa" ends.
    start = at + target.size();
  }
  out.append(s, start);
  return out;
}

std::string ECCommon::sStartIndex(std::int32_t start, std::int32_t end, const std::string& s) {
  if ((start == -1 && end == -1) || start < -1 || end < -1) return kNil;
  const auto chars = characters(s);
  // The end counts differently in the three cases. For "abcdef", 2 and -1 give "cdef", -1 and 3
  // give the first three, "abc", while 1 and 3 include both ends and give "bcd".
  if (end == -1) return joined(chars, static_cast<std::size_t>(start), chars.size());
  if (start == -1) return joined(chars, 0, static_cast<std::size_t>(end));
  if (end < start) return {};
  // Widened before the 1 is added, so that the largest int32 cannot overflow.
  return joined(chars, static_cast<std::size_t>(start), static_cast<std::size_t>(end) + 1);
}

std::string ECCommon::sAddQuotationMarkOfS(const std::string& s) { return "'" + s + "'"; }

std::string ECCommon::sOfI(std::int32_t value) { return platform::format("%d", {value}); }

std::string ECCommon::sSplitByThousandOfS(const std::string& s) {
  // strtol only tells the sign. The minus is taken off before grouping, since it would otherwise
  // count as a digit.
  const bool negative = std::strtol(s.c_str(), nullptr, 10) < 0;
  const auto digits = characters(negative ? s.substr(s.find('-') + 1) : s);
  std::string out = negative ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the number of characters left is a multiple of three: "-1234567" has 6
    // and then 3 left at its commas and becomes "-1,234,567".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string ECCommon::sReverseOfS(const std::string& s) {
  auto chars = characters(s);
  std::reverse(chars.begin(), chars.end());
  return joined(chars, 0, chars.size());
}

std::string ECCommon::sAddSeparate(const std::string& separator, std::int32_t step,
                                   const std::string& s) {
  const auto chars = characters(s);
  std::string out;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    out += chars[i];
    const std::size_t position = i + 1;
    // Testing the step first avoids a division by zero; a step of 0 or less adds nothing. The test
    // for position 1 matters only for step 1, where "abcd" with "-" becomes "ab-c-d".
    if (step > 0 && position % static_cast<std::size_t>(step) == 0 && position != 1 &&
        position != chars.size()) {
      out += separator;
    }
  }
  return out;
}

void ECCommon::vStringCompareOfA(std::vector<std::string>& texts) {
  // Each pass carries the largest remaining text to the end, so the next one can stop one place
  // earlier. Writing pass + 1 instead of size() - 1 keeps an empty list from wrapping around.
  // Order is by bytes: "Z" comes before "a".
  for (std::size_t pass = 0; pass + 1 < texts.size(); ++pass) {
    for (std::size_t i = 0; i + 1 < texts.size() - pass; ++i) {
      if (texts[i + 1] < texts[i]) std::swap(texts[i], texts[i + 1]);
    }
  }
}

// Only 1 is true; other non-zero values give "false".
std::string ECCommon::sOfBool(std::int32_t value) { return value == 1 ? "true" : "false"; }

std::optional<ECDate> ECCommon::dOfS(const std::string& s, const std::string& format) {
  return ECDateFormatter(format, ECTimeZone::device()).dateFromString(s);
}

std::optional<std::string> ECCommon::sTimeByZoneOfS(const std::string& s, ECTimeZone zone) {
  const ECDateFormatter formatter(kDateAndTimeFormat, zone);
  const auto date = formatter.dateFromString(s);
  if (!date) return std::nullopt;
  // In a zone two hours ahead of GMT, 10:00:00 comes back as 12:00:00. The offset is asked for the
  // date itself, as it may change over the year.
  return formatter.stringFromDate(date->addingSeconds(zone.secondsFromGMT(*date)));
}

std::string ECCommon::sOfD(ECDate date, const std::string& format) {
  return ECDateFormatter(format, ECTimeZone::device()).stringFromDate(date);
}

std::string ECCommon::sWordMiddleToAllNumberOfS(const std::string& s, const std::string& splitBy) {
  const auto parts = split(s, splitBy);
  if (parts.size() < 3) return kNil;
  // "05-Mar-2024" becomes "2024-03-05". The result has hyphens whatever the separator was, and
  // parts after the third are ignored.
  return platform::format("%@-%@-%@", {parts[2], sMonthToNumberOfS(parts[1]), parts[0]});
}

std::string ECCommon::sAllNumberToWordMiddleOfS(const std::string& s, const std::string& splitBy) {
  const auto parts = split(s, splitBy);
  if (parts.size() < 3) return kNil;
  return platform::format("%@-%@-%@", {parts[2], sNumberToMonthOfS(parts[1]), parts[0]});
}

std::string ECCommon::sMonthToNumberOfS(const std::string& s) {
  for (std::size_t m = 0; m < kMonthNames.size(); ++m) {
    if (s == kMonthNames[m]) return monthNumber(m);
  }
  return s;
}

std::string ECCommon::sNumberToMonthOfS(const std::string& s) {
  for (std::size_t m = 0; m < kMonthNames.size(); ++m) {
    if (s == monthNumber(m)) return kMonthNames[m];
  }
  return s;
}

std::string ECCommon::sGetNowDate() { return nowAs("yyyy-MM-dd"); }

std::string ECCommon::sGetNowTime() { return nowAs("HH:mm:ss"); }

std::string ECCommon::sGetNowDateAndTime() { return nowAs(kDateAndTimeFormat); }

ECDate ECCommon::dAddYearOfD(ECDate date, std::int32_t years) {
  // The factor is a double because in 32-bit integers the product would overflow from 69 years on.
  return date.addingSeconds(years * 31536000.0);
}

ECDate ECCommon::dAddMonthOfD(ECDate date, std::int32_t months) {
  return date.addingSeconds(months * 2592000.0);
}

ECDate ECCommon::dAddDayOfD(ECDate date, std::int32_t days) {
  return date.addingSeconds(days * 86400.0);
}

std::optional<ECDate> ECCommon::dRemoveTimeOfD(ECDate date) {
  // Ten characters are exactly "yyyy-MM-dd" for a four-digit year: "2024-03-05 14:20:00" keeps
  // "2024-03-05", which is then read back as midnight.
  const std::string day = sOfD(date, kDateAndTimeFormat).substr(0, 10);
  return dOfS(platform::format("%@ 00:00:00", {day}), kDateAndTimeFormat);
}

bool ECCommon::bSaveToFileSerializable(const std::string& fileName, const nlohmann::json& object) {
  const auto path = ECDocuments::fileNamed(fileName);
  if (!path) return false;
  std::string text;
  try {
    // The whole text is made before the file is touched, so a document that fails to convert
    // leaves an earlier archive as it was.
    text = object.dump(2);
  } catch (const nlohmann::json::exception&) {
    return false;  // a text that is not UTF-8 cannot go into the archive
  }
  return platform::writeFileAtomically(*path, text).written;
}

std::optional<nlohmann::json> ECCommon::objLoadFromFile(const std::string& fileName) {
  const auto path = ECDocuments::fileNamed(fileName);
  if (!path) return std::nullopt;
  return platform::readJsonFile(*path, nullptr);
}

void ECCommon::vAlertWithTitle(std::optional<std::string> title, std::optional<std::string> message,
                               std::weak_ptr<platform::AlertViewDelegate> delegate,
                               std::optional<std::string> cancelButtonTitle,
                               std::optional<std::string> otherButtonTitle) {
  std::vector<std::string> others;
  if (otherButtonTitle) others.push_back(std::move(*otherButtonTitle));
  auto alert = std::make_shared<platform::AlertView>(
      title ? std::move(title) : std::optional<std::string>(kDefaultAlertTitle), std::move(message),
      std::move(delegate), std::move(cancelButtonTitle), std::move(others));
  alert->show();
}

std::shared_ptr<platform::View> ECCommon::vAddCoverViewTo(platform::View& view) {
  auto cover = std::make_shared<platform::View>(platform::Rect(0, 0, 320, 480));
  cover->setBackgroundColor(platform::Color::black());
  view.addSubview(cover);
  return cover;
}

void ECCommon::vRemoveCoverViewFrom(platform::View& /*view*/,
                                    const std::shared_ptr<platform::View>& cover) {
  // The cover leaves whatever parent it has, so `view` is not needed; a null cover is ignored.
  if (cover) cover->removeFromSuperview();
}

std::vector<std::int32_t> ECCommon::arrDistinct(std::vector<std::int32_t>& values) {
  // Sorting brings equal values together, so comparing with the last one kept is enough. The
  // caller's list stays sorted: 3, 1, 3, 2 becomes 1, 2, 3, 3 and the answer is 1, 2, 3.
  vMergeSort(values);
  std::vector<std::int32_t> distinct;
  for (std::int32_t value : values) {
    if (distinct.empty() || distinct.back() != value) distinct.push_back(value);
  }
  return distinct;
}

void ECCommon::vMergeSort(std::vector<std::int32_t>& values) {
  // The size check also keeps size() - 1 from wrapping around on an empty list.
  if (values.size() > 1) vMerge_Sort(values, 0, values.size() - 1);
}

void ECCommon::vMerge_Sort(std::vector<std::int32_t>& values, std::size_t left, std::size_t right) {
  if (left >= right) return;
  // Both bounds are inclusive. The center is always below `right`, so both halves are smaller than
  // the whole and the recursion ends.
  const std::size_t center = left + (right - left) / 2;
  vMerge_Sort(values, left, center);
  vMerge_Sort(values, center + 1, right);
  vMerge(values, left, center, right);
}

void ECCommon::vMerge(std::vector<std::int32_t>& values, std::size_t left, std::size_t center,
                      std::size_t right) {
  // Needs left..center and center+1..right each sorted already. The merge goes to a separate list
  // because writing in place would overwrite values not yet read.
  std::vector<std::int32_t> merged;
  merged.reserve(right - left + 1);
  std::size_t i = left;
  std::size_t j = center + 1;
  while (i <= center && j <= right) {
    // The left run's element only when strictly smaller: equal keys take the right one first.
    merged.push_back(values[i] < values[j] ? values[i++] : values[j++]);
  }
  while (i <= center) merged.push_back(values[i++]);
  while (j <= right) merged.push_back(values[j++]);
  std::copy(merged.begin(), merged.end(), values.begin() + static_cast<std::ptrdiff_t>(left));
}

std::int32_t ECCommon::getMAXValueFrom(const std::vector<std::int32_t>& values) {
  // Starts at the lowest int32 so that lists of negative numbers work too.
  std::int32_t max = INT32_MIN;
  for (std::int32_t value : values) max = std::max(max, value);
  return max;
}
