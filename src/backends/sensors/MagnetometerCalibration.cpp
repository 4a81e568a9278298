#include "backends/sensors/MagnetometerCalibration.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace sensors {
namespace {

using nlohmann::json;

constexpr std::size_t kRecentReadings = 100;
// Before this many readings, and before the extent is this wide on some axis (gauss, a tenth
// of the earth's field), the device has not been turned: nothing is known.
constexpr long kFirstReadings = 20;
constexpr double kTurnedAtAll = 0.05;
// A reading this many times the calibrated field's strength long is no earth field.
constexpr double kFarOutside = 2.5;
// A soft-iron scale only once the extent is this wide on every axis, for its width's share.
constexpr double kWideEnough = 0.2;
// Iron stretches the field by less than this along an axis: half-widths closer than this to
// each other are all the field's.
constexpr double kStretchAtMost = 0.7;
// The earth's field is about half horizontal where people live (a dip near 60°).
constexpr double kHorizontalShare = 0.5;
// Disturbed: a strength this share away, or a dip this many degrees away, from the calibrated.
constexpr double kStrengthShare = 0.25;
constexpr double kDipDegrees = 10;
// How much of a new field each reading takes into the calibrated one.
constexpr double kFollowing = 0.002;

double largest(const cv::Vec3d& v) { return std::max({v[0], v[1], v[2]}); }
double smallest(const cv::Vec3d& v) { return std::min({v[0], v[1], v[2]}); }

json toJson(const cv::Vec3d& v) { return json::array({v[0], v[1], v[2]}); }

std::optional<cv::Vec3d> vectorOf(const json& value) {
  if (!value.is_array() || value.size() != 3) return std::nullopt;
  cv::Vec3d v;
  for (int i = 0; i < 3; ++i) {
    if (!value[i].is_number() || !std::isfinite(value[i].get<double>())) return std::nullopt;
    v[i] = value[i].get<double>();
  }
  return v;
}

}  // namespace

std::optional<MagnetometerCalibration> MagnetometerCalibration::fromText(const std::string& text) {
  const json value = json::parse(text, nullptr, false);
  if (!value.is_object()) return std::nullopt;
  const auto low = vectorOf(value.value("low", json()));
  const auto high = vectorOf(value.value("high", json()));
  const json samples = value.value("samples", json());
  if (!low || !high || !samples.is_number_integer() || samples.get<long>() < 1) return std::nullopt;
  for (int i = 0; i < 3; ++i) {
    if ((*low)[i] > (*high)[i]) return std::nullopt;
  }
  MagnetometerCalibration calibration;
  calibration.low_ = *low;
  calibration.high_ = *high;
  calibration.samples_ = samples.get<long>();
  const json strength = value.value("strength", json());
  const json dip = value.value("dip", json());
  if (strength.is_number() && dip.is_number()) {
    calibration.strength_ = strength.get<double>();
    calibration.dip_ = dip.get<double>();
  }
  return calibration;
}

std::string MagnetometerCalibration::text() const {
  json value = {{"low", toJson(low_)}, {"high", toJson(high_)}, {"samples", samples_}};
  if (strength_) {
    value["strength"] = *strength_;
    value["dip"] = dip_;
  }
  return value.dump();
}

bool MagnetometerCalibration::learn(const cv::Vec3d& reading) {
  if (!std::isfinite(reading[0]) || !std::isfinite(reading[1]) || !std::isfinite(reading[2])) {
    return false;
  }
  if (isGood() && cv::norm(corrected(reading)) > kFarOutside * meanRadius()) return false;
  recent_.push_back(reading);
  if (recent_.size() > kRecentReadings) recent_.pop_front();
  if (samples_++ == 0) {
    low_ = high_ = reading;
    return true;
  }
  bool grew = false;
  for (int i = 0; i < 3; ++i) {
    grew = grew || reading[i] < low_[i] || reading[i] > high_[i];
    low_[i] = std::min(low_[i], reading[i]);
    high_[i] = std::max(high_[i], reading[i]);
  }
  return grew;
}

cv::Vec3d MagnetometerCalibration::scale() const {
  const cv::Vec3d r = radii();
  if (!(smallest(r) > kWideEnough * largest(r))) return {1, 1, 1};
  const double mean = meanRadius();
  return {mean / r[0], mean / r[1], mean / r[2]};
}

cv::Vec3d MagnetometerCalibration::corrected(const cv::Vec3d& reading) const {
  return (reading - offset()).mul(scale());
}

double MagnetometerCalibration::coverage() const {
  const cv::Vec3d r = radii();
  return largest(r) > 0 ? smallest(r) / largest(r) : 0;
}

double MagnetometerCalibration::spread() const {
  if (recent_.size() < 2) return 0;
  double sum = 0;
  double squares = 0;
  for (const auto& reading : recent_) {
    const double length = cv::norm(corrected(reading));
    sum += length;
    squares += length * length;
  }
  const double n = static_cast<double>(recent_.size());
  const double mean = sum / n;
  if (!(mean > 0)) return 0;
  return std::sqrt(std::max(0.0, squares / n - mean * mean)) / mean;
}

double MagnetometerCalibration::accuracy() const {
  if (samples_ < kFirstReadings || largest(radii()) < kTurnedAtAll) return 180;
  // An axis turned through less than the others leaves its offset unknown by the difference
  // (beyond what iron stretches); lengths that still vary after correction tell an extent that
  // is not the field's.
  const double unturned = std::max(0.0, kStretchAtMost - coverage()) / kStretchAtMost;
  const double unknown = std::max(unturned, 2 * spread());
  return std::min(180.0, std::atan(unknown / kHorizontalShare) * 180 / CV_PI);
}

bool MagnetometerCalibration::isDisturbed(double strength, double dip) {
  if (!isGood() || !std::isfinite(strength) || !std::isfinite(dip)) return false;
  if (!strength_) {
    strength_ = strength;
    dip_ = dip;
    return false;
  }
  const bool disturbed = std::abs(strength - *strength_) > kStrengthShare * *strength_ ||
                         std::abs(dip - dip_) > kDipDegrees;
  *strength_ += kFollowing * (strength - *strength_);
  dip_ += kFollowing * (dip - dip_);
  return disturbed;
}

}  // namespace sensors
