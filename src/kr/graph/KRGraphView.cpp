/*
 * Turns value series into a picture in steps that depend on each other. drawRect finds the ranges
 * of all series, derives the graduation steps, and only then strokes the series and the axes,
 * because getGraphCoordForPoint maps every sample through those ranges. The pass reaches its
 * canvas through _context, which is set just for its duration. draw runs the pass into a recorded
 * picture once per redraw request and replays that picture on the other frames, so label views are
 * not added again with each frame.
 */
#include "kr/graph/KRGraphView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/system/Bundle.h"
#include "platform/ui/Label.h"

using platform::Color;
using platform::Point;
using platform::Rect;

namespace {

// The largest single-precision value: the starting point of every range search.
constexpr double kFloatMax = 3.4028234663852886e38;
// Marks are anchored at 0, so data far from 0 with a small range would ask for millions of
// them; past this many per direction the walk stops, so a pass always ends.
constexpr int kMaxMarksPerDirection = 1000;

}  // namespace

KRGraphView::KRGraphView(const Rect& frame) : platform::View(frame) {}

void KRGraphView::awakeFromNib() {
  offset_ = 20.0;
  lineWidth_ = 1;
  lineColor_ = Color::black();
  nbGraduation_ = 9;
  graduationSize_ = 5;
  axisWidth_ = 1;
  axisColor_ = Color::black();
  // The platform's sans-serif face stands in for Arial.
  axisFont_ = platform::Font{8.0F};
  fontMarge_ = 2;
  setBackgroundColor(Color::whiteColor());
}

// Copies the list but shares the series objects, so a later change to one of them shows in the
// next pass.
void KRGraphView::setLines(const Lines& lines) { _lines = lines; }

void KRGraphView::addLine(std::shared_ptr<ECGraphLine> line) {
  if (!_lines) _lines.emplace();
  _lines->push_back(std::move(line));
}

// The list stays present but empty, so lines() gives an empty list here, not nothing; drawRect
// treats both alike.
void KRGraphView::removeLines() {
  if (_lines) _lines->clear();
}

template <typename T>
void KRGraphView::setGraphWithColumns(const cv::Mat_<T>& m) {
  removeLines();
  for (int c = 0; c < m.cols; ++c) {
    std::vector<std::shared_ptr<ECGraphPoint>> points;
    points.reserve(static_cast<std::size_t>(m.rows));
    for (int j = 0; j < m.rows; ++j) {
      auto point = std::make_shared<ECGraphPoint>();
      // The row index over 30, so row 45 stands at x = 1.5.
      point->xValue = j / 30.0;
      point->yValue = static_cast<double>(m(j, c));
      points.push_back(std::move(point));
    }
    auto line = std::make_shared<ECGraphLine>();
    line->points = std::move(points);
    addLine(std::move(line));
  }
}

void KRGraphView::setGraphWithCVMat(const cv::Mat_<double>& m) { setGraphWithColumns(m); }

void KRGraphView::setGraphWithCVMat1f(const cv::Mat_<float>& m) { setGraphWithColumns(m); }

void KRGraphView::setGraphWithList(const std::list<double>& values, std::optional<Color> color) {
  removeLines();
  addGraphWithList(values, color);
}

void KRGraphView::addGraphWithList(const std::list<double>& values, std::optional<Color> color) {
  std::vector<std::shared_ptr<ECGraphPoint>> points;
  points.reserve(values.size());
  double k = 0;
  for (double value : values) {
    auto point = std::make_shared<ECGraphPoint>();
    // Post-increment: the first value stands at x = 0.
    point->xValue = k++;
    point->yValue = value;
    points.push_back(std::move(point));
  }
  auto line = std::make_shared<ECGraphLine>();
  line->points = std::move(points);
  line->color = color;
  addLine(std::move(line));
}

// X grows to the right from _minX at the left edge, while y is flipped because view coordinates
// grow downwards: _maxY lands on the top edge and _minY on the bottom. With a y range of -2 to 12
// and a plot area 70 high, the value 5 lies 35 below the top.
Point KRGraphView::getGraphCoordForPoint(const ECGraphPoint& point) const {
  const double fx = _frame.x();
  const double fy = _frame.y();
  const double fw = _frame.width();
  const double fh = _frame.height();
  // A range of one value has nothing to spread over: its samples stand in the middle.
  const double x = _maxX > _minX ? fx + fw * (point.xValue - _minX) / (_maxX - _minX) : fx + fw / 2;
  const double y = _maxY > _minY ? fy - (point.yValue - _maxY) / (_maxY - _minY) * fh : fy + fh / 2;
  return {static_cast<float>(x), static_cast<float>(y)};
}

double KRGraphView::gradForMax(double max, double min, double nbGraduation) {
  const double raw = (max - min) / nbGraduation;
  // A negative count or a range that is not a number has no step; 1 keeps the marks finite.
  if (raw == 0 || !(raw > 0) || !std::isfinite(raw)) return 1.0;
  // Both loops leave raw / c between 1 and 2, so the ceil below gives 1 or 2 and the step stays a
  // power of two. For 0 to 10 with 9 graduations, raw is 1.11, c ends at 1 and the step is 2; a
  // raw of 0.3 gives c = 0.25 and a step of 0.5.
  double c = 1.0;
  if (raw < 1) {
    while (raw / c < 1) c *= 0.5;
  } else if (raw > 1) {
    while (raw / c > 1) c *= 2;
    c *= 0.5;
  } else {
    // Gives 0.5 * ceil(2) = 1 for a raw of exactly 1.
    c = 0.5;
  }
  const double step = c * std::ceil(raw / c);
  // Below the smallest double the halving reaches 0.
  return step > 0 ? step : 1.0;
}

Point KRGraphView::coordOf(double x, double y) const {
  ECGraphPoint sample;
  sample.xValue = x;
  sample.yValue = y;
  return getGraphCoordForPoint(sample);
}

void KRGraphView::drawRect(platform::Canvas& context, const Rect& rect) {
  if (!_lines || _lines->empty()) return;
  const double offset = offset_;
  // The plot area is the rectangle shrunk by the offset on each side: 200 by 100 with an offset of
  // 20 leaves 160 by 60, and the margin has room for labels.
  _frame = Rect(static_cast<float>(rect.x() + offset), static_cast<float>(rect.y() + offset),
                static_cast<float>(rect.width() - 2 * offset),
                static_cast<float>(rect.height() - 2 * offset));
  _minX = kFloatMax;
  _minY = kFloatMax;
  _maxX = -kFloatMax;
  _maxY = -kFloatMax;
  bool counted = false;
  for (const auto& line : *_lines) {
    // A series with fewer than two points has no segment to draw, so it must not stretch the
    // ranges either.
    if (!line || !line->points || line->points->size() < 2) continue;
    counted = true;
    for (const auto& point : *line->points) {
      if (!point) continue;
      _maxX = std::max(_maxX, point->xValue);
      _maxY = std::max(_maxY, point->yValue);
      _minX = std::min(_minX, point->xValue);
      _minY = std::min(_minY, point->yValue);
    }
  }
  if (!counted) return;
  if (nbGraduation_ != 0) {
    _graduationX = gradForMax(_maxX, _minX, nbGraduation_);
    _graduationY = gradForMax(_maxY, _minY, nbGraduation_);
    // One step of room above and below keeps the series off the top and bottom edges: 0 to 10 with
    // a step of 2 becomes -2 to 12. The steps are worked out before this, from the unwidened
    // range. X is not widened, so series reach the side edges.
    _minY -= _graduationY;
    _maxY += _graduationY;
  }
  _context = &context;
  for (const auto& line : *_lines) {
    if (line) drawLine(*line);
  }
  drawAxis();
  _context = nullptr;
}

void KRGraphView::drawLine(const ECGraphLine& line) {
  if (!line.points) return;
  const Color color = line.color.value_or(lineColor_);
  std::optional<Point> previous;
  for (const auto& sample : *line.points) {
    if (!sample) continue;
    const Point position = getGraphCoordForPoint(*sample);
    // A null sample is skipped without breaking the line: its neighbours are joined directly.
    if (previous) drawLineFromPoint(*previous, position, lineWidth_, color);
    previous = position;
  }
}

void KRGraphView::drawFillLine(platform::Canvas& context, const ECGraphLine& line) const {
  if (!line.points) return;
  std::vector<Point> path;
  path.reserve(line.points->size() + 1);
  for (const auto& sample : *line.points) {
    if (sample) path.push_back(getGraphCoordForPoint(*sample));
  }
  if (path.empty()) return;
  path.push_back(path.front());
  context.strokePolyline(path, 2.0F, line.color.value_or(Color::clear()));
}

// Needs _context, so it may be called only from within a drawRect pass.
void KRGraphView::drawLineFromPoint(Point from, Point to, std::int32_t width, const Color& color) {
  _context->strokePolyline({from, to}, static_cast<float>(width), color);
}

void KRGraphView::drawAxis() {
  const float fx = _frame.x();
  const float fy = _frame.y();
  const float right = fx + _frame.width();
  const float bottom = fy + _frame.height();
  drawLineFromPoint({fx, fy}, {right, fy}, axisWidth_, axisColor_);
  drawLineFromPoint({right, fy}, {right, bottom}, axisWidth_, axisColor_);
  drawLineFromPoint({right, bottom}, {fx, bottom}, axisWidth_, axisColor_);
  drawLineFromPoint({fx, bottom}, {fx, fy}, axisWidth_, axisColor_);
  // Without a graduation count there are no steps for this pass, so there are no marks.
  if (nbGraduation_ == 0) return;
  forEachMark(_minY, _maxY, _graduationY, [this](double v) { drawYGraduation(v); });
  forEachMark(_minX, _maxX, _graduationX, [this](double v) { drawXGraduation(v); });
}

template <typename MarkFn>
void KRGraphView::forEachMark(double min, double max, double step, MarkFn mark) {
  if (max >= 0) {
    double v = 0;
    for (int n = 0; v <= max && n < kMaxMarksPerDirection; ++n, v += step) mark(v);
  }
  // Starts one step below zero, since the first loop has already marked 0. For -2 to 12 with a
  // step of 2 the marks are 0, 2 and so on to 12, then -2.
  double v = -step;
  for (int n = 0; v >= min && n < kMaxMarksPerDirection; ++n, v -= step) mark(v);
}

void KRGraphView::drawYGraduation(double value) {
  const Point left = coordOf(_minX, value);
  drawLineFromPoint(left, {left.x + static_cast<float>(graduationSize_), left.y}, axisWidth_,
                    axisColor_);
  addLabel(Rect(left.x - 40.0F - static_cast<float>(fontMarge_), left.y - 10.0F, 40.0F, 20.0F),
           value, platform::TextAlignment::Right);
  const Point right = coordOf(_maxX, value);
  drawLineFromPoint(right, {right.x - static_cast<float>(graduationSize_), right.y}, axisWidth_,
                    axisColor_);
}

void KRGraphView::drawXGraduation(double value) {
  const Point bottom = coordOf(value, _minY);
  drawLineFromPoint(bottom, {bottom.x, bottom.y - static_cast<float>(graduationSize_)}, axisWidth_,
                    axisColor_);
  // The label hangs below the plot area, centred on its mark, and fills what the margin leaves
  // under the gap: 18 high for an offset of 20 and a gap of 2.
  addLabel(Rect(bottom.x - 20.0F, bottom.y + static_cast<float>(fontMarge_), 40.0F,
                static_cast<float>(offset_ - fontMarge_)),
           value, platform::TextAlignment::Center);
  const Point top = coordOf(value, _maxY);
  drawLineFromPoint(top, {top.x, top.y + static_cast<float>(graduationSize_)}, axisWidth_,
                    axisColor_);
}

void KRGraphView::addLabel(const Rect& frame, double value, platform::TextAlignment alignment) {
  auto label = std::make_shared<platform::Label>(frame);
  // "%.2f", with the decimal separator of the app's language.
  label->setText(platform::Bundle::main().localizedDecimal(value, 2));
  label->setAlignment(alignment);
  label->setBackgroundColor(Color::clear());
  label->setTextColor(axisColor_);
  if (axisFont_) label->setFont(*axisFont_);
  addSubview(std::move(label));
}

void KRGraphView::draw(platform::Canvas& canvas) const {
  if (pictureRequest_ != displayRequests()) {
    // The pass belongs to the view, not to this frame's painting: views are always owned
    // through shared pointers and never created const.
    auto& self = const_cast<KRGraphView&>(*this);
    self.picture_.clear();
    self.drawRect(self.picture_, bounds());
    // Read after the pass, so a request raised while the pass adds its labels counts as answered
    // and does not start another pass on the next frame.
    self.pictureRequest_ = displayRequests();
  }
  picture_.replay(canvas);
}
