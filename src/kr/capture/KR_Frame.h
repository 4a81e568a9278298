#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <string>

#include "kr/capture/KR_ClassDescription.h"
#include "platform/imaging/Image.h"

// One camera picture with the moment it was built, and the process-wide timing statistics
// that algos and screens feed and print.
class KR_Frame {
 public:
  // initWithMat: the current media clock time.
  explicit KR_Frame(const cv::Mat_<cv::Vec4b>& mat);
  // initWithMat:AndTime: a deep, continuous copy of the picture.
  KR_Frame(const cv::Mat_<cv::Vec4b>& mat, double time);

  double getTime() const { return _time; }
  void setTime(double time) { _time = time; }
  std::uint32_t getWidth() const { return static_cast<std::uint32_t>(RGB.cols); }
  std::uint32_t getHeight() const { return static_cast<std::uint32_t>(RGB.rows); }
  // The first channel byte of row x, column y.
  std::int8_t getPixelForX(std::uint32_t x, std::uint32_t y) const;
  void setPixelForX(std::uint32_t x, std::uint32_t y, std::int8_t value);
  const cv::Mat_<cv::Vec4b>* getRGB() const { return &RGB; }
  // The picture as an opaque image: the fourth channel is not alpha.
  platform::Image getAsUIImage() const;

  static void cleanStats();
  static void addProcessTime(double seconds);
  static void addProcessTimeAlgo(double seconds);
  static void addProcessTimeAffichage(double seconds);
  // Prints one statistics line and answers the mean.
  static double displayStatWithSum(double sum, std::int32_t count, const std::string& label);
  // Prints capture, algorithm, their subtotal, display and the total.
  static void displayStat();
  // Whether each of the three has been fed since the start or cleanStats: else displayStat()
  // prints means that are not numbers.
  static bool allStatsFed();

  // What the class tells KR_Debug about itself.
  static KR_ClassDescription classDescription();

 private:
  cv::Mat_<cv::Vec4b> RGB;
  double _time;
};
