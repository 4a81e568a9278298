#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kr/graph/ECGraphPoint.h"
#include "platform/ui/Color.h"

// One value series. The points are drawn in list order (the list is not sorted by X); a line
// without a colour of its own is drawn in the graph's line colour.
struct ECGraphLine {
  std::optional<std::vector<std::shared_ptr<ECGraphPoint>>> points;
  std::string name;
  std::optional<platform::Color> color;
  std::int32_t defaultColor = 0;
  bool isXDate = false;
  bool isYDate = false;
};
