#include "spiritism/SVSpiritismArt.h"

#include <cmath>
#include <numbers>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "platform/imaging/PictureDrawing.h"
#include "platform/ui/ViewController.h"

namespace {

constexpr int kScale = platform::drawing::kPixelsPerPoint;
using platform::drawing::blankPicture;
using platform::drawing::finished;
using platform::drawing::pointAt;
using platform::drawing::radii;
using platform::drawing::withGlow;

// Colours are RGBA, red first; opaque strokes on a clear canvas stay premultiplied.
const cv::Scalar kGold(214, 176, 98, 255);
const cv::Scalar kGoldDim(112, 88, 52, 255);
const cv::Scalar kCandle(255, 214, 140, 255);
const cv::Scalar kPlate(30, 22, 32, 255);
const cv::Scalar kRecordRed(200, 32, 40, 255);

cv::Scalar mix(const cv::Scalar& a, const cv::Scalar& b, double t) { return a * (1 - t) + b * t; }

void centredText(cv::Mat& m, const std::string& text, cv::Point centre, double points,
                 const cv::Scalar& color, double angle = 0) {
  const int font = cv::FONT_HERSHEY_TRIPLEX;
  const double scale = points * kScale / 22.0;
  const int thickness = std::max(1, kScale / 2);
  int baseline = 0;
  const cv::Size size = cv::getTextSize(text, font, scale, thickness, &baseline);
  if (angle == 0) {
    cv::putText(m, text, centre + cv::Point(-size.width / 2, size.height / 2), font, scale, color,
                thickness, cv::LINE_AA);
    return;
  }
  // Turned letters are drawn upright on a tile of their own and rotated into place.
  const int side = std::max(size.width, size.height + baseline) * 2;
  cv::Mat tile(side, side, CV_8UC4, cv::Scalar::all(0));
  cv::putText(tile, text, {(side - size.width) / 2, (side + size.height) / 2}, font, scale, color,
              thickness, cv::LINE_AA);
  const float middle = static_cast<float>(side) / 2.0f;
  const cv::Mat turn = cv::getRotationMatrix2D(cv::Point2f(middle, middle), -angle, 1.0);
  cv::warpAffine(tile, tile, turn, tile.size(), cv::INTER_LINEAR);
  const cv::Rect place(centre.x - side / 2, centre.y - side / 2, side, side);
  const cv::Rect inside = place & cv::Rect(0, 0, m.cols, m.rows);
  cv::Mat target = m(inside);
  cv::max(target, tile(inside - place.tl()), target);
}

// Candle light from below the record button: a glow so wide and soft that it is drawn at a
// quarter of the size and enlarged (at most three levels apart), which spares the first opening
// of the screen a blur of 80 pixels over the whole board.
cv::Mat candleLight(cv::Size size) {
  constexpr int kShrink = 4;
  cv::Mat small(size.height / kShrink, size.width / kShrink, CV_8UC4, cv::Scalar::all(0));
  // Three fractional bits keep the shrunk ellipse's exact place and size; a small pixel's
  // centre lies half a big pixel less than a shrink factor's share of the big one.
  constexpr int kFraction = 3;
  const auto fixed = [](double pixels) {
    return static_cast<int>(std::lround(pixels * (1 << kFraction)));
  };
  const auto at = [&fixed](double x, double y) {
    const auto shrunk = [](double points) { return (points * kScale + 0.5) / kShrink - 0.5; };
    return cv::Point(fixed(shrunk(x)), fixed(shrunk(y)));
  };
  const double radius = static_cast<double>(kScale) / kShrink;
  cv::ellipse(small, at(160, 470), cv::Size(fixed(150 * radius), fixed(120 * radius)), 0, 0, 360,
              cv::Scalar(70, 40, 18, 0), cv::FILLED, cv::LINE_AA, kFraction);
  cv::GaussianBlur(small, small, cv::Size(), 40 * radius);
  cv::Mat light;
  cv::resize(small, light, size, 0, 0, cv::INTER_CUBIC);
  return light;
}

// The whole screen: a dark, candle-lit board with the alphabet arched over the record button
// and the sun and moon in the upper corners, as on a talking board.
cv::Mat drawBoard() {
  const int w = static_cast<int>(platform::kScreenSize.width);
  const int h = static_cast<int>(platform::kScreenSize.height);
  cv::Mat m = blankPicture(w, h);
  for (int y = 0; y < m.rows; ++y) {
    const double t = static_cast<double>(y) / m.rows;
    m.row(y).setTo(mix(cv::Scalar(26, 16, 30, 255), cv::Scalar(10, 7, 12, 255), t));
  }
  cv::add(m, candleLight(m.size()), m);

  cv::rectangle(m, pointAt(4, 48), pointAt(w - 4, h - 4), kGoldDim, kScale, cv::LINE_AA);
  cv::rectangle(m, pointAt(7, 51), pointAt(w - 7, h - 7), kGoldDim, 1, cv::LINE_AA);

  cv::Mat symbols = blankPicture(w, h);
  // The sun, upper left of the alphabet; the moon, upper right.
  cv::circle(symbols, pointAt(30, 414), 8 * kScale, kGold, 1 * kScale, cv::LINE_AA);
  for (int i = 0; i < 8; ++i) {
    const double a = i * std::numbers::pi / 4;
    cv::line(symbols, pointAt(30 + 11 * std::cos(a), 414 + 11 * std::sin(a)),
             pointAt(30 + 15 * std::cos(a), 414 + 15 * std::sin(a)), kGold, kScale / 2 + 1,
             cv::LINE_AA);
  }
  cv::circle(symbols, pointAt(290, 414), 9 * kScale, kGold, cv::FILLED, cv::LINE_AA);
  cv::circle(symbols, pointAt(295, 411), 8 * kScale, cv::Scalar::all(0), cv::FILLED, cv::LINE_AA);

  // A through Z evenly spaced along a flat arch over the button, each letter turned along it.
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const double cx = 160, cy = 472, rx = 134, ry = 68;
  const double first = 196 * std::numbers::pi / 180, last = 344 * std::numbers::pi / 180;
  std::vector<double> arcLength{0};
  const int samples = 600;
  for (int i = 1; i <= samples; ++i) {
    const double a = first + (last - first) * i / samples;
    arcLength.push_back(arcLength.back() + std::hypot(rx * std::sin(a), ry * std::cos(a)));
  }
  std::size_t sample = 0;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    const double wanted =
        arcLength.back() * static_cast<double>(i) / static_cast<double>(letters.size() - 1);
    while (sample + 1 < arcLength.size() && arcLength[sample] < wanted) ++sample;
    const double a = first + (last - first) * static_cast<double>(sample) / samples;
    const double tangent = std::atan2(ry * std::cos(a), -rx * std::sin(a)) * 180 / std::numbers::pi;
    centredText(symbols, std::string(1, letters[i]),
                pointAt(cx + rx * std::cos(a), cy + ry * std::sin(a)), 11, kGold, tangent);
  }
  const cv::Mat glow = withGlow(symbols, 2, 0.8);
  cv::Mat dimmed;
  glow.convertTo(dimmed, -1, 0.55);
  cv::add(m, dimmed, m);
  return m;
}

// The answer scale: a bar that warms from a red NO end through the dark middle to a green YES
// end, with a tick every tenth and a taller one in the middle.
cv::Mat drawSlideScale() {
  const int w = 220, h = 36;
  cv::Mat m = blankPicture(w, h);
  const cv::Rect bar(pointAt(6, 13), pointAt(w - 6, 23));
  const cv::Scalar no(190, 50, 45, 255), middle(40, 30, 44, 255), yes(60, 190, 110, 255);
  for (int x = bar.x; x < bar.x + bar.width; ++x) {
    const double t = static_cast<double>(x - bar.x) / (bar.width - 1);
    const cv::Scalar c = t < 0.5 ? mix(no, middle, t * 2) : mix(middle, yes, (t - 0.5) * 2);
    cv::line(m, {x, bar.y}, {x, bar.y + bar.height - 1}, c, 1);
  }
  cv::rectangle(m, bar, kGold, 1, cv::LINE_AA);
  for (int i = 0; i <= 10; ++i) {
    const double x = 6 + (w - 12) * i / 10.0;
    const double reach = i == 5 ? 11 : (i == 0 || i == 10 ? 9 : 6);
    cv::line(m, pointAt(x, 18 - reach), pointAt(x, 18 - 5), kGold, kScale / 2 + 1, cv::LINE_AA);
    cv::line(m, pointAt(x, 18 + 5), pointAt(x, 18 + reach), kGold, kScale / 2 + 1, cv::LINE_AA);
  }
  return withGlow(m, 1.5, 0.6);
}

// The planchette: a pointed glass-eyed heart that points down onto the scale.
cv::Mat drawSlideCursor() {
  const int w = 22, h = 46;
  cv::Mat m = blankPicture(w, h);
  std::vector<cv::Point> outline{pointAt(11, 44), pointAt(2, 24), pointAt(2, 10),  pointAt(6, 3),
                                 pointAt(11, 6),  pointAt(16, 3), pointAt(20, 10), pointAt(20, 24)};
  cv::fillPoly(m, std::vector<std::vector<cv::Point>>{outline}, cv::Scalar(74, 52, 34, 255),
               cv::LINE_AA);
  cv::polylines(m, std::vector<std::vector<cv::Point>>{outline}, true, kGold, kScale, cv::LINE_AA);
  cv::circle(m, pointAt(11, 16), 5 * kScale, kCandle, cv::FILLED, cv::LINE_AA);
  cv::circle(m, pointAt(11, 16), 5 * kScale, kGold, kScale / 2 + 1, cv::LINE_AA);
  cv::circle(m, pointAt(11, 16), 2 * kScale, cv::Scalar(140, 96, 50, 255), cv::FILLED, cv::LINE_AA);
  return withGlow(m, 1.5, 0.7);
}

// The record button on its plate; the plate's corners match the platform's highlight.
cv::Mat drawRecordButton() {
  const int size = 88;
  cv::Mat m = blankPicture(size, size);
  const cv::Rect plate(pointAt(1, 1), pointAt(size - 1, size - 1));
  const int corner = 6 * kScale;
  cv::rectangle(m, cv::Rect(plate.x + corner, plate.y, plate.width - 2 * corner, plate.height),
                kPlate, cv::FILLED);
  cv::rectangle(m, cv::Rect(plate.x, plate.y + corner, plate.width, plate.height - 2 * corner),
                kPlate, cv::FILLED);
  for (const cv::Point c :
       {plate.tl() + cv::Point(corner, corner), cv::Point(plate.br().x - corner, plate.y + corner),
        cv::Point(plate.x + corner, plate.br().y - corner),
        plate.br() - cv::Point(corner, corner)}) {
    cv::circle(m, c, corner, kPlate, cv::FILLED, cv::LINE_AA);
  }
  const cv::Point c = pointAt(size / 2.0, size / 2.0);
  cv::circle(m, c, 34 * kScale, kGoldDim, kScale, cv::LINE_AA);
  cv::circle(m, c, 30 * kScale, kGold, kScale, cv::LINE_AA);
  cv::circle(m, c, 25 * kScale, kRecordRed, cv::FILLED, cv::LINE_AA);
  // A gloss on the upper half of the red disc.
  cv::Mat gloss = blankPicture(size, size);
  cv::ellipse(gloss, pointAt(size / 2.0, size / 2.0 - 11), radii(15, 8), 0, 0, 360,
              cv::Scalar(110, 60, 60, 0), cv::FILLED, cv::LINE_AA);
  cv::GaussianBlur(gloss, gloss, cv::Size(), 2 * kScale);
  cv::add(m, gloss, m);
  return withGlow(m, 2, 0.35);
}

}  // namespace

const SVSpiritismArt& SVSpiritismArt::shared() {
  static const SVSpiritismArt art;
  return art;
}

SVSpiritismArt::SVSpiritismArt()
    : board(finished(drawBoard())),
      slideScale(finished(drawSlideScale())),
      slideCursor(finished(drawSlideCursor())),
      recordButton(finished(drawRecordButton())) {}
