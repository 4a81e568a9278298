#pragma once

#include <compare>

// A moment in time, as seconds since 2001-01-01 00:00 UTC: the scale of the platform's absolute
// clock, so that "now" needs no conversion.
struct ECDate {
  double timeIntervalSinceReferenceDate = 0;

  ECDate addingSeconds(double seconds) const { return {timeIntervalSinceReferenceDate + seconds}; }
  auto operator<=>(const ECDate&) const = default;
};
