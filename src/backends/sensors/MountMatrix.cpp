#include "backends/sensors/MountMatrix.h"

#include <cmath>
#include <cstdlib>

namespace sensors {
namespace {

// Firmware writes rotations by other angles than right ones with a few decimals (0.7071).
constexpr double kTolerance = 0.01;

}  // namespace

std::optional<cv::Matx33d> parseMountMatrix(const std::string& text) {
  cv::Matx33d matrix;
  const char* at = text.c_str();
  for (int i = 0; i < 9; ++i) {
    char* end = nullptr;
    const double value = std::strtod(at, &end);
    if (end == at || !std::isfinite(value)) return std::nullopt;
    matrix.val[i] = value;
    at = end;
    while (*at == ' ' || *at == '\t') ++at;
    const char separator = i == 8 ? '\0' : (i % 3 == 2 ? ';' : ',');
    if (*at != separator) {
      // Only the end may follow the last number; some firmware leaves out the spaces.
      if (!(i == 8 && (*at == '\n' || *at == '\0'))) return std::nullopt;
    }
    if (*at != '\0') ++at;
  }
  const cv::Matx33d square = matrix * matrix.t();
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      if (std::abs(square(row, column) - (row == column ? 1.0 : 0.0)) > kTolerance) {
        return std::nullopt;
      }
    }
  }
  return matrix;
}

}  // namespace sensors
