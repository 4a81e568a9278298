#include "backends/motion/RotationFit.h"

#include <array>
#include <bit>
#include <cstdint>
#include <span>

namespace motion {
namespace {

constexpr int kTrials = 64;

// The least-squares rotation taking the chosen `before` directions onto their `after` ones.
cv::Matx33d kabsch(const std::vector<cv::Vec3d>& before, const std::vector<cv::Vec3d>& after,
                   std::span<const std::size_t> chosen) {
  cv::Matx33d h = cv::Matx33d::zeros();
  for (const std::size_t i : chosen) h += before[i] * after[i].t();
  // On fixed-size matrices: no allocation in the trials' loop.
  cv::Matx31d w;
  cv::Matx33d u, vt;
  cv::SVD::compute(h, w, u, vt);
  const cv::Matx33d v = vt.t();
  const cv::Matx33d ut = u.t();
  // A reflection is no rotation: flip the weakest axis.
  const double sign = cv::determinant(v * ut) < 0 ? -1.0 : 1.0;
  return v * cv::Matx33d::diag({1.0, 1.0, sign}) * ut;
}

double squaredMiss(const cv::Matx33d& rotation, const cv::Vec3d& before, const cv::Vec3d& after) {
  const cv::Vec3d miss = rotation * before - after;
  return miss.dot(miss);
}

std::vector<std::size_t> agreeing(const cv::Matx33d& rotation, const std::vector<cv::Vec3d>& before,
                                  const std::vector<cv::Vec3d>& after, double tolerance) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (squaredMiss(rotation, before[i], after[i]) <= tolerance * tolerance) found.push_back(i);
  }
  return found;
}

// How well a rotation fits, each pair within the tolerance counting the more the closer it is
// (MSAC): a rotation half-way between the room's and a walker's takes some of both, each
// barely, and loses to the room's own, which fits its pairs exactly.
double fitness(const cv::Matx33d& rotation, const std::vector<cv::Vec3d>& before,
               const std::vector<cv::Vec3d>& after, double tolerance) {
  double sum = 0;
  const double squaredTolerance = tolerance * tolerance;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const double r2 = squaredMiss(rotation, before[i], after[i]) / squaredTolerance;
    if (r2 < 1) sum += 1 - r2;
  }
  return sum;
}

int regionsOf(const std::vector<std::size_t>& chosen, const std::vector<int>& regions) {
  std::uint64_t seen = 0;
  for (const std::size_t i : chosen) seen |= std::uint64_t{1} << (regions[i] & 63);
  return std::popcount(seen);
}

}  // namespace

std::optional<FittedRotation> fitRotation(const std::vector<cv::Vec3d>& before,
                                          const std::vector<cv::Vec3d>& after,
                                          const std::vector<int>& regions, double tolerance,
                                          double share, int fewestRegions) {
  const std::size_t n = before.size();
  if (n < 2 || after.size() != n || regions.size() != n) return std::nullopt;
  cv::Matx33d best = cv::Matx33d::eye();
  double bestFitness = -1;
  std::uint32_t state = 0x9e3779b9u;
  const auto pick = [&] {
    state = state * 1664525u + 1013904223u;
    return static_cast<std::size_t>(state >> 8) % n;
  };
  for (int trial = 0; trial < kTrials; ++trial) {
    const std::size_t a = pick(), b = pick();
    if (a == b) continue;
    const std::array pair{a, b};
    const cv::Matx33d candidate = kabsch(before, after, pair);
    const double f = fitness(candidate, before, after, tolerance);
    if (f > bestFitness) {
      best = candidate;
      bestFitness = f;
    }
  }
  const auto agreed = agreeing(best, before, after, tolerance);
  if (agreed.size() < 2 || static_cast<double>(agreed.size()) < share * static_cast<double>(n) ||
      regionsOf(agreed, regions) < fewestRegions) {
    return std::nullopt;
  }
  const cv::Matx33d rotation = kabsch(before, after, agreed);
  return FittedRotation{rotation, agreeing(rotation, before, after, tolerance)};
}

}  // namespace motion
