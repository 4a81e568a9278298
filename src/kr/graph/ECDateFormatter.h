#pragma once

#include <optional>
#include <string>
#include <vector>

#include "kr/graph/ECDate.h"
#include "kr/graph/ECTimeZone.h"

// Writes and reads dates by a pattern of the usual date-format letters: "yyyy" (year),
// "yy", "M"/"MM" (month number), "MMM"/"MMMM" (English month name), "d"/"dd", "H"/"HH",
// "m"/"mm", "s"/"ss"; text between single quotes and every other character stand for
// themselves. Reading is strict: the whole text must match and every field be in range.
class ECDateFormatter {
 public:
  ECDateFormatter(const std::string& format, ECTimeZone zone);

  std::string stringFromDate(ECDate date) const;
  std::optional<ECDate> dateFromString(const std::string& text) const;

 private:
  struct Token {
    char letter;  // 0 for literal text
    int count;
    std::string literal;
  };

  std::vector<Token> tokens_;
  ECTimeZone zone_;
};
