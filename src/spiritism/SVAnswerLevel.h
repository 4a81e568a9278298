#pragma once

#include <opencv2/core.hpp>

// The loudness of one microphone buffer: its peak-to-peak span of 16-bit sample units, clamped
// to a ceiling, as a level in [0, 1], and the fraction of the record button the level mask
// still covers (1 - level).
struct SVAnswerLevel {
  // Spans at or above this many sample units count as full loudness.
  static constexpr double kSpanCeiling = 10000.0;

  double level = 0;
  double mask = 1;

  // An empty buffer is silence.
  static SVAnswerLevel measure(const cv::Mat_<float>& buffer);
};
