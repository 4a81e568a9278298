/*
 * Converts between dates and wall-clock fields by way of Unix seconds and the C library's calendar
 * functions. The device zone goes through localtime_r and mktime, while a fixed zone shifts the
 * time by its offset and uses the GMT functions. Fractions of a second are split off before the
 * library call and added back afterwards.
 */
#include "kr/graph/ECTimeZone.h"

#include <cmath>
#include <ctime>

#include "platform/exec/Clock.h"

namespace {

// Rounds down rather than toward zero, so the fraction left over is not negative before 1970
// either: -0.25 gives -1 and a fraction of 0.75.
std::time_t wholeUnixSeconds(ECDate date) {
  return static_cast<std::time_t>(
      std::floor(date.timeIntervalSinceReferenceDate + platform::kReferenceDateOffset));
}

}  // namespace

std::int32_t ECTimeZone::secondsFromGMT(ECDate date) const {
  if (!device_) return offset_;
  const std::time_t t = wholeUnixSeconds(date);
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return static_cast<std::int32_t>(local.tm_gmtoff);
}

ECTimeZone::Fields ECTimeZone::fieldsOf(ECDate date) const {
  const std::time_t t = wholeUnixSeconds(date);
  const double fraction =
      date.timeIntervalSinceReferenceDate + platform::kReferenceDateOffset - static_cast<double>(t);
  std::tm tm{};
  if (device_) {
    localtime_r(&t, &tm);
  } else {
    const std::time_t shifted = t + offset_;
    gmtime_r(&shifted, &tm);
  }
  return {static_cast<std::int64_t>(tm.tm_year) + 1900,
          tm.tm_mon + 1,
          tm.tm_mday,
          tm.tm_hour,
          tm.tm_min,
          tm.tm_sec + fraction};
}

ECDate ECTimeZone::dateOf(const Fields& fields) const {
  const double whole = std::floor(fields.second);
  std::tm tm{};
  tm.tm_year = static_cast<int>(fields.year - 1900);
  tm.tm_mon = fields.month - 1;
  tm.tm_mday = fields.day;
  tm.tm_hour = fields.hour;
  tm.tm_min = fields.minute;
  tm.tm_sec = static_cast<int>(whole);
  std::time_t t = 0;
  if (device_) {
    // A negative flag makes mktime work out for itself whether daylight saving applies.
    tm.tm_isdst = -1;
    t = std::mktime(&tm);
  } else {
    t = timegm(&tm) - offset_;
  }
  return {static_cast<double>(t) - platform::kReferenceDateOffset + (fields.second - whole)};
}
