#pragma once

#include <optional>
#include <string>

#include "kr/graph/ECDate.h"

// One sample of a value series. The graph view reads only the two values; the dates and the
// payload travel with the sample for other readers of the record.
struct ECGraphPoint {
  std::optional<ECDate> xDateValue;
  std::optional<ECDate> yDateValue;
  double xValue = 0.0;
  double yValue = 0.0;
  std::string data;
};
