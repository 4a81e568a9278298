/*
 * Draws the instrument pictures with OpenCV and keeps them in one shared const object. Each draw
 * function takes a blank picture sized in points, places shapes through pointAt and multiplies
 * radii and most thicknesses by kScale, since OpenCV counts those in pixels. Shapes are painted
 * back to front, because a later one replaces the pixels beneath it. Most pictures then get a
 * glow, and the constructor passes each through finished before storing it.
 */
#include "observer/SVInstrumentArt.h"

#include <cmath>
#include <numbers>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "platform/imaging/PictureDrawing.h"

namespace {

constexpr int kScale = platform::drawing::kPixelsPerPoint;
using platform::drawing::blankPicture;
using platform::drawing::finished;
using platform::drawing::pointAt;
using platform::drawing::withGlow;

// Channels run red, green, blue, alpha. A translucent colour must have its first three channels
// already multiplied by its alpha.
const cv::Scalar kGreen(90, 255, 165, 255);
const cv::Scalar kGreenDim(40, 120, 80, 255);
const cv::Scalar kAmber(255, 180, 50, 255);
const cv::Scalar kRed(255, 70, 60, 255);
const cv::Scalar kWhite(230, 245, 235, 255);

// Scales every channel, which fades a premultiplied picture as a whole.
cv::Mat faded(const cv::Mat& picture, double alpha) {
  cv::Mat out;
  // The -1 keeps the source's depth. Alpha is scaled along with the colours, so at 0.8 a channel
  // of 255 becomes 204.
  picture.convertTo(out, -1, alpha);
  return out;
}

cv::Mat drawRadarDisc() {
  const int size = 120;
  cv::Mat m = blankPicture(size, size);
  const cv::Point c = pointAt(size / 2.0, size / 2.0);
  cv::circle(m, c, (size / 2 - 1) * kScale, cv::Scalar(10, 40, 25, 235), cv::FILLED, cv::LINE_AA);
  // The sweep: a fading wedge behind the beam, which turns with the disc.
  for (int i = 0; i < 60; ++i) {
    // Image y grows downwards, so -pi/2 points straight up and each step turns one degree
    // anticlockwise. A slice is 0.03 radians wide, about 1.7 degrees, so neighbours overlap and
    // leave no gaps in the wedge.
    const double a0 = -std::numbers::pi / 2 - i * std::numbers::pi / 180;
    std::vector<cv::Point> wedge{
        c,
        c + cv::Point(static_cast<int>(std::cos(a0) * 58 * kScale),
                      static_cast<int>(std::sin(a0) * 58 * kScale)),
        c + cv::Point(static_cast<int>(std::cos(a0 - 0.03) * 58 * kScale),
                      static_cast<int>(std::sin(a0 - 0.03) * 58 * kScale))};
    // Falls from 0.45 at the beam to 0.0075 at i = 59. Scaling alpha by the same k keeps the
    // colour premultiplied.
    const double k = 0.45 * (1 - i / 60.0);
    cv::fillConvexPoly(m, wedge, cv::Scalar(90 * k, 255 * k, 165 * k, 255 * k), cv::LINE_AA);
  }
  for (int r : {18, 36, 54}) cv::circle(m, c, r * kScale, kGreenDim, 1 * kScale, cv::LINE_AA);
  // This thickness is one pixel, not one point, which keeps the cross lines finer than the rings.
  cv::line(m, pointAt(6, size / 2.0), pointAt(size - 6, size / 2.0), kGreenDim, 1, cv::LINE_AA);
  cv::line(m, pointAt(size / 2.0, 6), pointAt(size / 2.0, size - 6), kGreenDim, 1, cv::LINE_AA);
  cv::line(m, c, pointAt(size / 2.0, 4), kGreen, 2 * kScale, cv::LINE_AA);
  // A radius of 59 points with a 2-point stroke reaches 60, exactly the edge of the picture.
  cv::circle(m, c, (size / 2 - 1) * kScale, kGreen, 2 * kScale, cv::LINE_AA);
  return withGlow(m, 2, 0.5);
}

// The dot's 3-point radius in a 12-point picture leaves 3 points on every side for the glow.
cv::Mat drawDot(const cv::Scalar& color) {
  cv::Mat m = blankPicture(12, 12);
  cv::circle(m, pointAt(6, 6), 3 * kScale, color, cv::FILLED, cv::LINE_AA);
  return withGlow(m, 1.5, 1.2);
}

cv::Mat drawGauge() {
  const int w = 120, h = 70;
  cv::Mat m = blankPicture(w, h);
  // The pivot sits 6 points above the bottom edge, so the arc can use nearly the whole height.
  const cv::Point c = pointAt(w / 2.0, h - 6);
  cv::ellipse(m, c, cv::Size(54 * kScale, 54 * kScale), 0, 200, 340, kGreenDim, 3 * kScale,
              cv::LINE_AA);
  // Angles are in degrees, clockwise from the right, with 270 straight up. This repaints the last
  // 30 degrees of the dim arc in red, so it has to follow it.
  cv::ellipse(m, c, cv::Size(54 * kScale, 54 * kScale), 0, 310, 340, kRed, 3 * kScale, cv::LINE_AA);
  for (int i = 0; i <= 14; ++i) {
    // Fifteen ticks, 10 degrees apart: i = 7 gives 270, straight up, and i = 11 gives 310, where
    // the red arc starts. Even ticks start further in, at 44 points, and so are longer.
    const double a = (200 + i * 10) * std::numbers::pi / 180;
    const double inner = i % 2 == 0 ? 44 : 48;
    cv::line(m,
             c + cv::Point(static_cast<int>(std::cos(a) * inner * kScale),
                           static_cast<int>(std::sin(a) * inner * kScale)),
             c + cv::Point(static_cast<int>(std::cos(a) * 52 * kScale),
                           static_cast<int>(std::sin(a) * 52 * kScale)),
             i >= 11 ? kRed : kGreen, kScale, cv::LINE_AA);
  }
  return withGlow(m, 1.5, 0.6);
}

cv::Mat drawNeedle() {
  // The needle points up from the centre of its picture, so it turns about that centre.
  const int w = 12, h = 100;
  cv::Mat m = blankPicture(w, h);
  // Runs from the centre at 50 points up to 4, leaving the lower half empty. The hub comes second
  // to cover the needle's foot.
  cv::line(m, pointAt(w / 2.0, h / 2.0), pointAt(w / 2.0, 4), kAmber, 2 * kScale, cv::LINE_AA);
  cv::circle(m, pointAt(w / 2.0, h / 2.0), 4 * kScale, kWhite, cv::FILLED, cv::LINE_AA);
  return withGlow(m, 1.5, 0.7);
}

cv::Mat drawEmfBar() {
  // Stretched to the bar's height: red at the top, green at the foot.
  const int w = 14, h = 67;
  cv::Mat m = blankPicture(w, h);
  for (int y = 0; y < m.rows; ++y) {
    // t is 1 on the top row and 1/rows on the last. At t = 0.25 the colour is half green and half
    // amber, at 0.75 half amber and half red; both formulas give pure amber at 0.5, so there is no
    // visible step.
    const double t = 1.0 - static_cast<double>(y) / m.rows;
    const cv::Scalar color = t < 0.5 ? kGreen * (1 - t * 2) + kAmber * (t * 2)
                                     : kAmber * (2 - t * 2) + kRed * (t * 2 - 1);
    cv::line(m, cv::Point(2, y), cv::Point(m.cols - 3, y), color, 1);
  }
  // Writing zero to all four channels, alpha included, cuts transparent gaps every three points
  // and splits the bar into segments. It must follow the gradient, which would fill the gaps
  // again.
  for (int y = 0; y < m.rows; y += 3 * kScale) {
    cv::line(m, cv::Point(0, y), cv::Point(m.cols - 1, y), cv::Scalar::all(0), kScale);
  }
  return m;
}

cv::Mat drawArrow(bool left) {
  const int w = 40, h = 70;
  cv::Mat m = blankPicture(w, h);
  for (int k = 0; k < 2; ++k) {
    // The left arrow's tips fall at 14 and 2, the right one's at 26 and 38: mirror images in the
    // 40-point width. The second chevron, in green, is the one further out.
    const double x0 = left ? 28 - k * 12 : 12 + k * 12;
    const double tip = left ? x0 - 14 : x0 + 14;
    std::vector<cv::Point> chevron{pointAt(x0, 14), pointAt(tip, 35), pointAt(x0, 56)};
    cv::polylines(m, chevron, false, k == 0 ? kAmber : kGreen, 4 * kScale, cv::LINE_AA);
  }
  return withGlow(m, 3, 0.9);
}

cv::Mat drawPanel() {
  const int w = 200, h = 84;
  cv::Mat m = blankPicture(w, h);
  cv::rectangle(m, pointAt(2, 2), pointAt(w - 2, h - 2), cv::Scalar(8, 22, 15, 215), cv::FILLED,
                cv::LINE_AA);
  cv::rectangle(m, pointAt(2, 2), pointAt(w - 2, h - 2), kGreenDim, kScale, cv::LINE_AA);
  for (int x : {2, w - 2}) {
    for (int y : {2, h - 2}) {
      const cv::Point corner = pointAt(x, y);
      // Bracket arms must run inwards, so the sign depends on the side: from x = 2 to 14, and from
      // x = 198 back to 186.
      const int dx = (x == 2 ? 12 : -12) * kScale;
      const int dy = (y == 2 ? 12 : -12) * kScale;
      cv::line(m, corner, corner + cv::Point(dx, 0), kGreen, 2 * kScale, cv::LINE_AA);
      cv::line(m, corner, corner + cv::Point(0, dy), kGreen, 2 * kScale, cv::LINE_AA);
    }
  }
  return m;
}

cv::Mat drawAutoAdjust() {
  cv::Mat m = blankPicture(26, 26);
  cv::circle(m, pointAt(13, 13), 10 * kScale, kAmber, 2 * kScale, cv::LINE_AA);
  cv::circle(m, pointAt(13, 13), 4 * kScale, kAmber, cv::FILLED, cv::LINE_AA);
  // Four marks a quarter turn apart, from 8 to 12.5 points out, cross the ring, whose stroke
  // covers 9 to 11.
  for (double a = 0; a < 2 * std::numbers::pi; a += std::numbers::pi / 2) {
    cv::line(m, pointAt(13 + std::cos(a) * 8, 13 + std::sin(a) * 8),
             pointAt(13 + std::cos(a) * 12.5, 13 + std::sin(a) * 12.5), kAmber, 2 * kScale,
             cv::LINE_AA);
  }
  return withGlow(m, 1.5, 0.8);
}

cv::Mat drawInfoBadge() {
  cv::Mat m = blankPicture(28, 28);
  cv::circle(m, pointAt(14, 14), 11 * kScale, kGreen, cv::FILLED, cv::LINE_AA);
  // The dot and the stem below it form a letter i, in opaque black over the green disc.
  cv::circle(m, pointAt(14, 8.5), 2 * kScale, cv::Scalar(0, 0, 0, 255), cv::FILLED, cv::LINE_AA);
  cv::line(m, pointAt(14, 12.5), pointAt(14, 20), cv::Scalar(0, 0, 0, 255), 3 * kScale,
           cv::LINE_AA);
  return withGlow(m, 1.5, 0.8);
}

// The base of the three round buttons. It adds no glow, so callers apply withGlow after their icon
// and the glow takes in both. The rim's stroke ends one point inside the picture's edge.
cv::Mat roundButton(int size) {
  cv::Mat m = blankPicture(size, size);
  const cv::Point c = pointAt(size / 2.0, size / 2.0);
  cv::circle(m, c, (size / 2 - 2) * kScale, cv::Scalar(10, 25, 18, 230), cv::FILLED, cv::LINE_AA);
  cv::circle(m, c, (size / 2 - 2) * kScale, kGreen, 2 * kScale, cv::LINE_AA);
  return m;
}

cv::Mat drawCameraButton() {
  const int size = 64;
  cv::Mat m = roundButton(size);
  cv::circle(m, pointAt(32, 32), 20 * kScale, kWhite, cv::FILLED, cv::LINE_AA);
  // The dark ring lies inside the white disc of radius 20, so it must be drawn after it.
  cv::circle(m, pointAt(32, 32), 15 * kScale, cv::Scalar(10, 25, 18, 255), 2 * kScale, cv::LINE_AA);
  return withGlow(m, 2, 0.5);
}

cv::Mat drawSettingsButton() {
  const int size = 48;
  cv::Mat m = roundButton(size);
  const cv::Point c = pointAt(24, 24);
  // Eight spokes, 45 degrees apart, reach 13 points and stand out 4 beyond the hub as gear teeth.
  // They all start at the centre, so the hole has to be painted last.
  for (int i = 0; i < 8; ++i) {
    const double a = i * std::numbers::pi / 4;
    cv::line(m, c,
             c + cv::Point(static_cast<int>(std::cos(a) * 13 * kScale),
                           static_cast<int>(std::sin(a) * 13 * kScale)),
             kGreen, 5 * kScale, cv::LINE_AA);
  }
  cv::circle(m, c, 9 * kScale, kGreen, cv::FILLED, cv::LINE_AA);
  cv::circle(m, c, 4 * kScale, cv::Scalar(10, 25, 18, 255), cv::FILLED, cv::LINE_AA);
  return withGlow(m, 2, 0.5);
}

cv::Mat drawSpiritismButton() {
  // An eye: the spirit board's planchette window.
  const int size = 48;
  cv::Mat m = roundButton(size);
  cv::ellipse(m, pointAt(24, 24), cv::Size(15 * kScale, 8 * kScale), 0, 0, 360, kGreen, 2 * kScale,
              cv::LINE_AA);
  cv::circle(m, pointAt(24, 24), 5 * kScale, kGreen, cv::FILLED, cv::LINE_AA);
  return withGlow(m, 2, 0.5);
}

cv::Mat drawFrame() {
  // Corner marks of the viewfinder.
  const int w = 300, h = 400;
  cv::Mat m = blankPicture(w, h);
  for (int x : {1, w - 1}) {
    for (int y : {1, h - 1}) {
      const cv::Point corner = pointAt(x, y);
      // Arms point inwards as in the panel, here 22 points long.
      const int dx = (x == 1 ? 22 : -22) * kScale;
      const int dy = (y == 1 ? 22 : -22) * kScale;
      cv::line(m, corner, corner + cv::Point(dx, 0), kGreen, 2 * kScale, cv::LINE_AA);
      cv::line(m, corner, corner + cv::Point(0, dy), kGreen, 2 * kScale, cv::LINE_AA);
    }
  }
  return faded(m, 0.8);
}

}  // namespace

const SVInstrumentArt& SVInstrumentArt::shared() {
  // Built on the first call; C++ makes concurrent first calls wait until the one object is
  // complete.
  static const SVInstrumentArt art;
  return art;
}

// Both dots come from one function and differ only in colour; both arrows share another and differ
// only in direction.
SVInstrumentArt::SVInstrumentArt()
    : radarDisc(finished(drawRadarDisc())),
      radarDot(finished(drawDot(kAmber))),
      radarDotHighlighted(finished(drawDot(kRed))),
      gauge(finished(drawGauge())),
      needle(finished(drawNeedle())),
      emfBar(finished(drawEmfBar())),
      leftArrow(finished(drawArrow(true))),
      rightArrow(finished(drawArrow(false))),
      panel(finished(drawPanel())),
      autoAdjust(finished(drawAutoAdjust())),
      infoBadge(finished(drawInfoBadge())),
      cameraButton(finished(drawCameraButton())),
      settingsButton(finished(drawSettingsButton())),
      spiritismButton(finished(drawSpiritismButton())),
      frame(finished(drawFrame())) {}
