/*
 * Turns the gap between a buffer's largest and smallest samples into a level.
 */
#include "spiritism/SVAnswerLevel.h"

#include <algorithm>

SVAnswerLevel SVAnswerLevel::measure(const cv::Mat_<float>& buffer) {
  if (buffer.empty()) return {};
  double min = 0;
  double max = 0;
  cv::minMaxIdx(buffer, &min, &max);
  const double span = std::min(max - min, kSpanCeiling);
  SVAnswerLevel result;
  // A span of 2500 gives mask 0.75, level 0.25.
  result.mask = 1 - span / kSpanCeiling;
  result.level = 1 - result.mask;
  return result;
}
