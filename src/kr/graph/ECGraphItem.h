/*
 * Holds one bar's name, colour, width and value as plain data; nothing here ties the flags to the
 * fields.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kr/graph/ECDate.h"
#include "platform/ui/Color.h"

// One bar of a histogram.
struct ECGraphItem {
  std::string name;
  std::optional<platform::Color> color;
  float yValue = 0.0F;
  std::optional<ECDate> yDateValue;
  bool isYDate = false;
  bool isPercentage = false;
  float width = 0.0F;
  std::int32_t defaultColor = 0;
};
