#pragma once

#include <deque>
#include <opencv2/core.hpp>
#include <optional>
#include <string>

namespace sensors {

// What a magnetometer reads besides the earth's field, learnt while the user turns the device:
// the iron of the device adds a constant field (hard iron, the centre of the readings' extent)
// and stretches the field along some axes (soft iron, the extent's half-widths made equal).
// Turned every way, the corrected readings have one length, whatever the direction. Also keeps
// the field's strength and dip as calibrated, to tell a field disturbed by a magnet or a steel
// table nearby. Readings in gauss, in the device's frame.
class MagnetometerCalibration {
 public:
  // Worse than this, in degrees, the heading wants the user to turn the device.
  static constexpr double kGoodAccuracy = 15;

  // The calibration kept as text (the user defaults); nothing for a text it did not write.
  static std::optional<MagnetometerCalibration> fromText(const std::string& text);
  std::string text() const;

  // Takes a reading into the extent, unless it lies far outside what the calibration knows (a
  // magnet passing by). Answers whether the extent grew.
  bool learn(const cv::Vec3d& reading);
  cv::Vec3d corrected(const cv::Vec3d& reading) const;

  // A rough figure of the heading's uncertainty, in degrees: 180 before the device has been
  // turned at all, a few degrees once it has been turned every way.
  double accuracy() const;
  bool isGood() const { return accuracy() <= kGoodAccuracy; }

  // Whether a corrected field of this strength (gauss) and dip (degrees) is far from the one
  // calibrated; the calibrated one follows a steady field slowly, so that a new place is taken
  // in a few seconds while a magnet passing by is told.
  bool isDisturbed(double strength, double dip);

  cv::Vec3d offset() const { return (high_ + low_) / 2; }
  cv::Vec3d scale() const;

 private:
  // The extent's half-widths, and how far apart they are (0: turned about one axis only).
  cv::Vec3d radii() const { return (high_ - low_) / 2; }
  double meanRadius() const {
    const cv::Vec3d r = radii();
    return (r[0] + r[1] + r[2]) / 3;
  }
  double coverage() const;
  double spread() const;

  cv::Vec3d low_;
  cv::Vec3d high_;
  long samples_ = 0;
  std::deque<cv::Vec3d> recent_;    // the latest readings, for the spread of their lengths
  std::optional<double> strength_;  // the calibrated field's
  double dip_ = 0;
};

}  // namespace sensors
