/*
 * Checks a line graph view by drawing it on a canvas that records strokes and texts. A pass over
 * the series pads the Y range by one graduation step, strokes the segments, then the frame and the
 * ticks, and adds the mark labels as subviews. Expected positions follow from a 300 by 200 view
 * with a margin of 20, which leaves a plot area from (20, 20) to (280, 180). Since passes add
 * labels, a test that draws new data on the same view first removes the old ones.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kr/graph/ECGraphItem.h"
#include "kr/graph/KRGraphView.h"
#include "kr/graph/RecordingCanvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewRenderer.h"

namespace {

using graph_test::RecordingCanvas;
using platform::Color;
using platform::Point;
using platform::Rect;
using ::testing::ElementsAre;

constexpr Color kRed = Color::rgb(1, 0, 0);

std::shared_ptr<KRGraphView> graphOf(float width, float height) {
  auto graph = std::make_shared<KRGraphView>(Rect(0, 0, width, height));
  // The drawing defaults are set by this call, not by the constructor; without it the margin, line
  // width and graduation count stay 0.
  graph->awakeFromNib();
  return graph;
}

struct Mark {
  std::string text;
  Rect frame;
  platform::TextAlignment alignment;
};

std::vector<Mark> labelsOf(const KRGraphView& graph) {
  std::vector<Mark> marks;
  for (const auto& view : graph.subviews()) {
    // The reference cast throws if a subview is not a label, so an unexpected view fails the test
    // instead of being skipped.
    const auto& label = dynamic_cast<const platform::Label&>(*view);
    marks.push_back({label.text().value_or(""), label.frame(), label.alignment()});
  }
  return marks;
}

// Alignment tells the two axes apart: Y labels are right-aligned, X labels centred. The order of
// creation is kept.
std::vector<std::string> textsAligned(const KRGraphView& graph, platform::TextAlignment alignment) {
  std::vector<std::string> texts;
  for (const auto& mark : labelsOf(graph)) {
    if (mark.alignment == alignment) texts.push_back(mark.text);
  }
  return texts;
}

TEST(ECGraphRecordsTest, ConstructionValues) {
  const ECGraphLine line;
  // A new line has no point list at all, which is not the same as an empty one; it must be given a
  // list before points are added.
  EXPECT_FALSE(line.points.has_value());
  EXPECT_EQ(line.name, "");
  EXPECT_FALSE(line.color.has_value());
  EXPECT_EQ(line.defaultColor, 0);
  EXPECT_FALSE(line.isXDate);
  EXPECT_FALSE(line.isYDate);

  const ECGraphPoint point;
  EXPECT_EQ(point.xValue, 0.0);
  EXPECT_EQ(point.yValue, 0.0);
  EXPECT_EQ(point.data, "");
  EXPECT_FALSE(point.xDateValue || point.yDateValue);

  const ECGraphItem item;
  EXPECT_EQ(item.name, "");
  EXPECT_FALSE(item.color || item.yDateValue);
  EXPECT_EQ(item.yValue, 0.0F);
  EXPECT_EQ(item.width, 0.0F);
  EXPECT_FALSE(item.isYDate || item.isPercentage);
  EXPECT_EQ(item.defaultColor, 0);
}

TEST(KRGraphViewTest, GraduationStepIsTheSmallestPowerOfTwoNotBelowTheRawStep) {
  struct Case {
    double max, min, count, step;
  };
  // The raw step is (max - min) / count. For 10, 0, 9 it is 1.11, which goes up to 2; for 100, 0,
  // 5 it is 20, which goes up to 32; for -1, -3, 4 it is exactly 0.5 and stays. An empty range or
  // a count of 0 or less gives 1.
  for (const Case& c :
       {Case{10, 0, 9, 2.0}, Case{1, 0, 9, 0.125}, Case{9, 0, 9, 1.0}, Case{100, 0, 5, 32.0},
        Case{3, 0, 9, 0.5}, Case{4, 0, 9, 0.5}, Case{7, 7, 9, 1.0}, Case{-1, -3, 4, 0.5},
        // Counts the system never sets still give a usable step.
        Case{10, 0, 0, 1.0}, Case{10, 0, -9, 1.0}}) {
    EXPECT_EQ(KRGraphView::gradForMax(c.max, c.min, c.count), c.step)
        << c.min << ".." << c.max << " / " << c.count;
  }
}

TEST(KRGraphViewTest, DefaultsComeFromTheLayoutNotFromTheFrame) {
  const KRGraphView plain(Rect(0, 0, 100, 100));
  EXPECT_EQ(plain.offset(), 0.0);
  EXPECT_EQ(plain.nbGraduation(), 0);
  EXPECT_EQ(plain.lineWidth(), 0);
  EXPECT_FALSE(plain.axisFont().has_value());
  EXPECT_EQ(plain.backgroundColor(), Color::clear());

  auto graph = graphOf(100, 100);
  EXPECT_EQ(graph->offset(), 20.0);
  EXPECT_EQ(graph->lineWidth(), 1);
  EXPECT_EQ(graph->lineColor(), Color::black());
  EXPECT_EQ(graph->nbGraduation(), 9);
  EXPECT_EQ(graph->graduationSize(), 5);
  EXPECT_EQ(graph->axisWidth(), 1);
  EXPECT_EQ(graph->axisColor(), Color::black());
  EXPECT_EQ(graph->axisFont()->size, 8.0F);
  EXPECT_EQ(graph->fontMarge(), 2);
  EXPECT_EQ(graph->backgroundColor(), Color::whiteColor());
}

TEST(KRGraphViewTest, SeriesFromMatrixColumnsAndSequences) {
  KRGraphView graph;
  graph.setGraphWithCVMat((cv::Mat_<double>(3, 1) << 0.5, 0.25, 1.0));
  ASSERT_EQ(graph.lines()->size(), 1U);
  const auto& line = *graph.lines()->front();
  std::vector<std::pair<double, double>> samples;
  for (const auto& p : *line.points) samples.emplace_back(p->xValue, p->yValue);
  // Rows are spaced 1/30 apart in X, whereas the list functions further down use the plain index.
  EXPECT_THAT(samples, ElementsAre(std::pair{0.0, 0.5}, std::pair{1 / 30.0, 0.25},
                                   std::pair{2 / 30.0, 1.0}));
  EXPECT_FALSE(line.color.has_value());

  graph.setGraphWithCVMat1f(cv::Mat_<float>(4, 2, 0.5F));
  // Each matrix column becomes a series, and an empty matrix leaves an empty list of series.
  EXPECT_EQ(graph.lines()->size(), 2U);
  graph.setGraphWithCVMat(cv::Mat_<double>());
  EXPECT_TRUE(graph.lines()->empty());

  // The add function appends, while the set functions replace what was there. An empty list still
  // adds a series, one without points.
  graph.addGraphWithList({1, 2}, kRed);
  graph.addGraphWithList({}, std::nullopt);
  ASSERT_EQ(graph.lines()->size(), 2U);
  EXPECT_EQ(graph.lines()->at(0)->color, kRed);
  EXPECT_EQ(graph.lines()->at(0)->points->at(1)->xValue, 1.0);
  EXPECT_TRUE(graph.lines()->at(1)->points->empty());
  graph.setGraphWithList({3, 4, 5}, std::nullopt);
  ASSERT_EQ(graph.lines()->size(), 1U);
  EXPECT_EQ(graph.lines()->front()->points->size(), 3U);
}

TEST(KRGraphViewTest, PlotAreaCornersMapTheRangeEnds) {
  auto graph = graphOf(300, 200);
  graph->setGraphWithList({0, 10, 5}, std::nullopt);
  RecordingCanvas canvas;
  graph->drawRect(canvas, graph->bounds());
  // Y range 0..10 padded by its step 2 to -2..12; X range 0..2 unpadded.
  ECGraphPoint topLeft;
  topLeft.xValue = 0;
  topLeft.yValue = 12;
  ECGraphPoint bottomRight;
  bottomRight.xValue = 2;
  bottomRight.yValue = -2;
  // Y grows upward in the data and downward on the canvas, so the largest value, 12, maps to the
  // top edge at 20.
  EXPECT_EQ(graph->getGraphCoordForPoint(topLeft), (Point{20, 20}));
  EXPECT_EQ(graph->getGraphCoordForPoint(bottomRight), (Point{280, 180}));
}

TEST(KRGraphViewTest, PassDrawsSeriesThenFrameThenTicks) {
  auto graph = graphOf(300, 200);
  graph->setLineWidth(3);
  graph->setAxisWidth(2);
  graph->setAxisColor(Color::whiteColor());
  // Y 0..6: step 1, padded to -1..7, so 20 points per unit; X 0..2 on 260 points.
  graph->setGraphWithList({0, 6, 3}, std::nullopt);
  graph->addGraphWithList({6, 0}, kRed);
  RecordingCanvas canvas;
  graph->drawRect(canvas, graph->bounds());

  // Stops the test before the fixed indexes below could run past the end.
  ASSERT_GE(canvas.strokes.size(), 9U);
  const auto& s = canvas.strokes;
  // Series: one stroke per segment, in list order, the uncoloured one in the line colour.
  EXPECT_THAT(s[0].points, ElementsAre(Point{20, 160}, Point{150, 40}));
  EXPECT_THAT(s[1].points, ElementsAre(Point{150, 40}, Point{280, 100}));
  EXPECT_THAT(s[2].points, ElementsAre(Point{20, 40}, Point{150, 160}));
  EXPECT_EQ(s[0].color, Color::black());
  EXPECT_EQ(s[2].color, kRed);
  EXPECT_EQ(s[0].width, 3.0F);
  // The frame over them: top, right, bottom, left.
  EXPECT_THAT(s[3].points, ElementsAre(Point{20, 20}, Point{280, 20}));
  EXPECT_THAT(s[4].points, ElementsAre(Point{280, 20}, Point{280, 180}));
  EXPECT_THAT(s[5].points, ElementsAre(Point{280, 180}, Point{20, 180}));
  EXPECT_THAT(s[6].points, ElementsAre(Point{20, 180}, Point{20, 20}));
  // Ticks share the axis width and colour with the frame, so the loop runs on to the last stroke.
  for (std::size_t i = 3; i < s.size(); ++i) {
    EXPECT_EQ(s[i].width, 2.0F);
    EXPECT_EQ(s[i].color, Color::whiteColor());
  }
  // The first Y mark (0): a tick into the area from each side.
  EXPECT_THAT(s[7].points, ElementsAre(Point{20, 160}, Point{25, 160}));
  EXPECT_THAT(s[8].points, ElementsAre(Point{280, 160}, Point{275, 160}));
  // Two ticks per mark: 9 Y marks (-1..7), 9 X marks (0..2 by 0.25).
  EXPECT_EQ(s.size(), 7U + 2 * (9 + 9));
}

TEST(KRGraphViewTest, MarksAreAnchoredAtZeroAndLabelledInTheMargins) {
  auto graph = graphOf(300, 200);
  graph->setGraphWithList({0, 10, 5, 2, 8}, std::nullopt);
  RecordingCanvas canvas;
  graph->drawRect(canvas, graph->bounds());
  EXPECT_THAT(textsAligned(*graph, platform::TextAlignment::Right),
              ElementsAre("0.00", "2.00", "4.00", "6.00", "8.00", "10.00", "12.00", "-2.00"));
  EXPECT_THAT(textsAligned(*graph, platform::TextAlignment::Center),
              ElementsAre("0.00", "0.50", "1.00", "1.50", "2.00", "2.50", "3.00", "3.50", "4.00"));
  const auto marks = labelsOf(*graph);
  // Y label 12 left of the top left corner; X label 0 under the bottom left corner.
  EXPECT_EQ(marks[6].frame, Rect(20 - 40 - 2, 10, 40, 20));
  EXPECT_EQ(marks[8].frame, Rect(0, 182, 40, 18));

  // Data above 0 still gets the mark at 0, below the frame.
  graph->removeLines();
  // Iterates over a copy because removal changes the view's own list. Labels left from the first
  // pass would also begin with "0.00" and make the last check pass for the wrong reason.
  for (const auto& sub : std::vector(graph->subviews())) sub->removeFromSuperview();
  graph->setGraphWithList({3, 3.5}, std::nullopt);
  graph->drawRect(canvas, graph->bounds());
  const auto yLabels = textsAligned(*graph, platform::TextAlignment::Right);
  ASSERT_FALSE(yLabels.empty());
  EXPECT_EQ(yLabels.front(), "0.00");
}

TEST(KRGraphViewTest, FlatSeriesIsDrawnAcrossTheMiddle) {
  auto graph = graphOf(300, 200);
  graph->setGraphWithCVMat(cv::Mat_<double>(3, 1, 0.5));
  RecordingCanvas canvas;
  graph->drawRect(canvas, graph->bounds());
  ASSERT_GE(canvas.strokes.size(), 2U);
  // A range of 0 gives a step of 1, so padding turns 0.5..0.5 into -0.5..1.5 and puts the value at
  // half height, y = 100.
  EXPECT_THAT(canvas.strokes[0].points, ElementsAre(Point{20, 100}, Point{150, 100}));
  EXPECT_THAT(canvas.strokes[1].points, ElementsAre(Point{150, 100}, Point{280, 100}));
}

TEST(KRGraphViewTest, NothingIsDrawnWithoutASeriesOfTwoPoints) {
  auto graph = graphOf(300, 200);
  RecordingCanvas canvas;
  // Draws before any series has been set, which must be harmless too.
  graph->drawRect(canvas, graph->bounds());
  graph->addGraphWithList({4}, std::nullopt);
  graph->addGraphWithList({}, std::nullopt);
  graph->drawRect(canvas, graph->bounds());
  EXPECT_TRUE(canvas.strokes.empty());
  EXPECT_TRUE(graph->subviews().empty());

  // A lone point beside a real series neither counts in the ranges nor draws.
  graph->addGraphWithList({0, 6}, std::nullopt);
  graph->drawRect(canvas, graph->bounds());
  ASSERT_FALSE(canvas.strokes.empty());
  // The ranges come from the pair alone: Y is padded to -1..7 and X is 0..1, so the segment spans
  // the full width.
  EXPECT_THAT(canvas.strokes[0].points, ElementsAre(Point{20, 160}, Point{280, 40}));
}

TEST(KRGraphViewTest, WithoutGraduationCountOnlyTheFrameIsDrawn) {
  auto graph = graphOf(300, 200);
  graph->setNbGraduation(0);
  graph->setGraphWithList({0, 10}, std::nullopt);
  RecordingCanvas canvas;
  graph->drawRect(canvas, graph->bounds());
  // One segment and the four frame sides; without a count there are neither ticks nor labels.
  EXPECT_EQ(canvas.strokes.size(), 1U + 4U);
  EXPECT_TRUE(graph->subviews().empty());
}

TEST(KRGraphViewTest, SingleValueRangesStandInTheMiddle) {
  auto graph = graphOf(300, 200);
  graph->setNbGraduation(0);
  auto line = std::make_shared<ECGraphLine>();
  // Creates the point list, which a new line lacks.
  line->points.emplace();
  for (double y : {2.0, 2.0}) {
    auto point = std::make_shared<ECGraphPoint>();
    point->xValue = 5;
    point->yValue = y;
    line->points->push_back(point);
  }
  graph->setLines({line});
  RecordingCanvas canvas;
  graph->drawRect(canvas, graph->bounds());
  ASSERT_FALSE(canvas.strokes.empty());
  // Both ranges have width 0 and no graduation pads them, so scaling by the width would divide 0
  // by 0. The centre of the area is used instead.
  EXPECT_THAT(canvas.strokes[0].points, ElementsAre(Point{150, 100}, Point{150, 100}));
}

TEST(KRGraphViewTest, DataFarFromZeroStillEndsThePass) {
  auto graph = graphOf(300, 200);
  graph->setGraphWithList({1e12, 1e12 + 1}, std::nullopt);
  RecordingCanvas canvas;
  graph->drawRect(canvas, graph->bounds());
  // The step is 0.125, so walking from the mark at 0 up to 1e12 would take 8e12 marks. The bound
  // on labels shows that the walk is cut off.
  EXPECT_LT(graph->subviews().size(), 1100U);
}

TEST(KRGraphViewTest, ClosedSeriesPathReturnsToItsStartInItsOwnColour) {
  auto graph = graphOf(300, 200);
  graph->setGraphWithList({0, 6, 3}, std::nullopt);
  RecordingCanvas pass;
  // This pass goes to a canvas of its own, so its strokes do not mix with the one checked below.
  graph->drawRect(pass, graph->bounds());
  // Colours a copy, so the graph's own series stays without a colour.
  ECGraphLine line = *graph->lines()->front();
  line.color = kRed;
  RecordingCanvas canvas;
  graph->drawFillLine(canvas, line);
  ASSERT_EQ(canvas.strokes.size(), 1U);
  // One stroke carries the whole path, with the first point repeated at the end to close it.
  EXPECT_THAT(canvas.strokes[0].points,
              ElementsAre(Point{20, 160}, Point{150, 40}, Point{280, 100}, Point{20, 160}));
  EXPECT_EQ(canvas.strokes[0].color, kRed);
  EXPECT_EQ(canvas.strokes[0].width, 2.0F);
}

TEST(KRGraphViewTest, RendererRunsOnePassPerRedrawRequest) {
  auto graph = graphOf(300, 200);
  graph->setGraphWithList({0, 10, 5}, std::nullopt);
  RecordingCanvas first;
  // Drawing through the renderer matters here: calling drawRect directly would run a pass each
  // time and pile up labels.
  platform::drawViewTree(*graph, first, 0);
  const std::size_t labels = graph->subviews().size();
  ASSERT_GT(labels, 0U);
  // Later frames show the same picture and add no labels.
  RecordingCanvas again;
  platform::drawViewTree(*graph, again, 0);
  EXPECT_EQ(graph->subviews().size(), labels);
  ASSERT_EQ(again.strokes.size(), first.strokes.size());
  EXPECT_EQ(again.texts, first.texts);

  // The caller's redraw: new series, labels cleared, then a request.
  graph->setGraphWithList({0, 1}, std::nullopt);
  for (const auto& sub : std::vector(graph->subviews())) sub->removeFromSuperview();
  // Without the request the renderer would go on showing the previous picture, even though the
  // series has changed.
  graph->setNeedsDisplay();
  RecordingCanvas redrawn;
  platform::drawViewTree(*graph, redrawn, 0);
  // Y 0..1 by 0.125 padded to -0.125..1.125: 11 marks; X 0..1 by 0.125: 9 marks.
  EXPECT_EQ(redrawn.strokes.size(), 1U + 4U + 2 * (11 + 9));
  // The mark at 0.125 is printed with two decimals; the tie rounds to the even digit, giving 0.12.
  EXPECT_THAT(redrawn.texts, ::testing::Contains("0.12"));
}

}  // namespace
