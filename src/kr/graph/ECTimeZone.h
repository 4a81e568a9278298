#pragma once

#include <cstdint>

#include "kr/graph/ECDate.h"

// Turns dates into wall-clock fields and back: either the device's own zone (daylight saving
// included, as the C library knows it from TZ) or a fixed offset from GMT.
class ECTimeZone {
 public:
  // Wall-clock fields: month 1..12, day 1..31, hour 0..23; second may carry a fraction.
  struct Fields {
    std::int64_t year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    double second = 0;
  };

  static ECTimeZone device() { return ECTimeZone(true, 0); }
  static ECTimeZone fixed(std::int32_t secondsFromGMT) { return ECTimeZone(false, secondsFromGMT); }

  std::int32_t secondsFromGMT(ECDate date) const;
  Fields fieldsOf(ECDate date) const;
  // A wall-clock time that a change to daylight saving skips is taken as the C library does.
  ECDate dateOf(const Fields& fields) const;

 private:
  ECTimeZone(bool device, std::int32_t offset) : device_(device), offset_(offset) {}

  bool device_;
  std::int32_t offset_;
};
