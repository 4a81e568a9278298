#include "ghost/SVGhostFraming.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

// Smallest shape: blocks are a fifteenth of the rows and columns, strips a thirtieth of the
// columns.
constexpr int kMinRows = 15;
constexpr int kMinColumns = 30;
// Offsets beyond any frame; keeps the conversion to int defined for absurd positions.
constexpr double kFarOffset = 1e6;

// The source range along one axis of `length` shape pixels for offset `o` on a frame of
// half-size `halfFrame`; the last pixel is never part of it.
std::pair<int, int> sourceRange(int length, int halfFrame, int o) {
  const int half = length / 2;
  if (o < 0) return {std::max(half - o - halfFrame, 0), length - 1};
  if (o > 0) return {0, std::min(half - o + halfFrame, length - 1)};
  return {0, length - 1};
}

}  // namespace

int SVGhostFraming::evenOffset(double offset) {
  const int whole = static_cast<int>(std::trunc(std::clamp(offset, -kFarOffset, kFarOffset)));
  return 2 * (whole / 2);
}

bool SVGhostFraming::withinLimits(cv::Size shape, cv::Size frame) {
  return shape.height >= kMinRows && shape.width >= kMinColumns && shape.height <= frame.height &&
         shape.width <= frame.width;
}

std::optional<SVGhostFraming::Placement> SVGhostFraming::place(cv::Size shape, cv::Size frame,
                                                               int o, int t) {
  assert(withinLimits(shape, frame));
  const int hw = frame.width / 2, hh = frame.height / 2;
  const int hc = shape.width / 2, hr = shape.height / 2;
  if (!(-(hw + hc) < o && o < hw + hc && -(hh + hr) < t && t < hh + hr)) return std::nullopt;

  const auto [c0, c1] = sourceRange(shape.width, hw, o);
  const auto [r0, r1] = sourceRange(shape.height, hh, t);
  Placement placement;
  placement.source = cv::Rect(c0, r0, c1 - c0, r1 - r0);
  placement.destination = cv::Point(c0 + o - hc + hw, r0 + t - hr + hh);
  assert(placement.source.empty() ||
         (placement.destinationRect() & cv::Rect({0, 0}, frame)) == placement.destinationRect());
  return placement;
}
