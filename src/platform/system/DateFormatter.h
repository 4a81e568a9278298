#pragma once

#include <string>

namespace platform {

// Dates as the platform's date formats write them: "dd/MM/yyyy", "MMMM d, yyyy 'at' HH:mm".
// Letters y, M, d, H, h, m, s, a are fields (the number of letters gives the width; MMM and
// MMMM give the English month name); text in single quotes and any other character are
// copied. Formats come from resource files, so nothing in them is handed to a C formatter.
class DateFormatter {
 public:
  explicit DateFormatter(std::string dateFormat) : format_(std::move(dateFormat)) {}
  // `absoluteTime`: seconds since 2001-01-01 00:00 UTC, shown in the local time zone.
  std::string stringFromDate(double absoluteTime) const;

 private:
  std::string format_;
};

}  // namespace platform
