#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

#include "kr/graph/ECGraphLine.h"
#include "kr/graph/ECGraphPoint.h"
#include "kr/graph/KRGraphPicture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/View.h"

// Draws value series as polylines inside a frame, with graduation ticks on the four sides and
// labels (label views, added as subviews) along the left and bottom sides. Every drawing pass
// works out the ranges and graduation steps afresh from the series.
//
// Series changes do not ask for a redraw: the caller removes the subviews (the labels of the
// previous pass) and then calls setNeedsDisplay(). Main thread only.
class KRGraphView : public platform::View {
 public:
  using Lines = std::vector<std::shared_ptr<ECGraphLine>>;

  // initWithFrame: the base view only; every number is 0, the colours are clear, no font.
  explicit KRGraphView(const platform::Rect& frame = {});

  // The defaults of a graph placed in a screen's layout, white background included.
  void awakeFromNib();

  double offset() const { return offset_; }
  void setOffset(double offset) { offset_ = offset; }
  std::int32_t lineWidth() const { return lineWidth_; }
  void setLineWidth(std::int32_t width) { lineWidth_ = width; }
  const platform::Color& lineColor() const { return lineColor_; }
  void setLineColor(const platform::Color& color) { lineColor_ = color; }
  std::int32_t nbGraduation() const { return nbGraduation_; }
  void setNbGraduation(std::int32_t count) { nbGraduation_ = count; }
  std::int32_t graduationSize() const { return graduationSize_; }
  void setGraduationSize(std::int32_t size) { graduationSize_ = size; }
  std::int32_t axisWidth() const { return axisWidth_; }
  void setAxisWidth(std::int32_t width) { axisWidth_ = width; }
  const platform::Color& axisColor() const { return axisColor_; }
  void setAxisColor(const platform::Color& color) { axisColor_ = color; }
  const std::optional<platform::Font>& axisFont() const { return axisFont_; }
  void setAxisFont(std::optional<platform::Font> font) { axisFont_ = font; }
  std::int32_t fontMarge() const { return fontMarge_; }
  void setFontMarge(std::int32_t marge) { fontMarge_ = marge; }

  // The series in drawing order; nothing until the first one is added.
  const std::optional<Lines>& lines() const { return _lines; }
  void setLines(const Lines& lines);
  void addLine(std::shared_ptr<ECGraphLine> line);
  void removeLines();
  // One series per column; point j of a column is (j / 30, element j), in the line colour.
  void setGraphWithCVMat(const cv::Mat_<double>& m);
  void setGraphWithCVMat1f(const cv::Mat_<float>& m);
  // Replaces all series by one built from the sequence (see addGraphWithList).
  void setGraphWithList(const std::list<double>& values, std::optional<platform::Color> color);
  // Appends a series whose k-th point is (k, value k); no colour means the line colour.
  void addGraphWithList(const std::list<double>& values, std::optional<platform::Color> color);

  // A sample in view coordinates, by the ranges and plot area of the latest pass; along an
  // axis whose range is a single value, the middle of the plot area.
  platform::Point getGraphCoordForPoint(const ECGraphPoint& point) const;
  // The graduation step of a range: the smallest power of two not below (max - min) / count;
  // 1 when the range is empty (or not a usable number).
  static double gradForMax(double max, double min, double nbGraduation);

  // One drawing pass over `rect` on `context`: the series, then the frame and graduations
  // over them, each graduation's label added as a subview. Draws nothing unless some series
  // has two points or more.
  void drawRect(platform::Canvas& context, const platform::Rect& rect);
  // Strokes a series as one closed path, in its own colour, by the ranges of the latest pass.
  void drawFillLine(platform::Canvas& context, const ECGraphLine& line) const;

  // Shows the picture of the pass made for the latest redraw request, making that pass first
  // when it has not run yet.
  void draw(platform::Canvas& canvas) const override;

 private:
  platform::Point coordOf(double x, double y) const;
  void drawAxis();
  void drawYGraduation(double value);
  void drawXGraduation(double value);
  // Marks 0, step, 2 step ... up to max, then -step, -2 step ... down to min.
  template <typename MarkFn>
  static void forEachMark(double min, double max, double step, MarkFn mark);
  void drawLine(const ECGraphLine& line);
  void drawLineFromPoint(platform::Point from, platform::Point to, std::int32_t width,
                         const platform::Color& color);
  void addLabel(const platform::Rect& frame, double value, platform::TextAlignment alignment);
  template <typename T>
  void setGraphWithColumns(const cv::Mat_<T>& m);

  double offset_ = 0;
  std::int32_t lineWidth_ = 0;
  platform::Color lineColor_ = platform::Color::clear();
  std::int32_t nbGraduation_ = 0;
  std::int32_t graduationSize_ = 0;
  std::int32_t axisWidth_ = 0;
  platform::Color axisColor_ = platform::Color::clear();
  std::optional<platform::Font> axisFont_;
  std::int32_t fontMarge_ = 0;

  std::optional<Lines> _lines;
  platform::Rect _frame;
  double _minX = 0;
  double _maxX = 0;
  double _graduationX = 0;
  double _minY = 0;
  double _maxY = 0;
  double _graduationY = 0;
  // The canvas of the pass under way; none between passes.
  platform::Canvas* _context = nullptr;

  // The renderer paints whole frames over and over, while a pass (which adds label views)
  // belongs to one redraw request, as on the phone: the picture of the latest pass and the
  // request it answered.
  KRGraphPicture picture_;
  std::optional<unsigned> pictureRequest_;
};
