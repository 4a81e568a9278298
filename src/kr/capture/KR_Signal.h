#pragma once

#include <opencv2/core.hpp>

#include "kr/capture/KR_ClassDescription.h"

// One block of audio samples as floats at 16-bit scale (-32768 to 32767), with the time it
// was made.
class KR_Signal {
 public:
  // initWithBuffer: the current media clock time and a deep copy of the samples.
  explicit KR_Signal(const cv::Mat_<float>& buffer);

  double getTime() const { return _time; }
  const cv::Mat_<float>* getBuffer() const { return &_buffer; }

  // What the class tells KR_Debug about itself.
  static KR_ClassDescription classDescription();

 private:
  double _time;
  cv::Mat_<float> _buffer;
};
