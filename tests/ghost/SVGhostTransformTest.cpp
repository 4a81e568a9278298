/*
 * Follows a ghost's picture from the shape file to the region drawn on the frame. The fixture
 * points the bundle at a temporary folder, where a test writes a bitmap; it then places the ghost
 * with an artificial gravity reading, sets the simulated clock and calls transform(), often with
 * scripted draws. transform() loads the shape if needed, deforms it when a step is due, and
 * places, clips and blurs it. Tests compare the result with a slow picture built pixel by pixel,
 * or inspect the deformed shape it leaves behind.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <numbers>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>

#include "ghost/SVGhost.h"
#include "ghost/SVGhostFraming.h"
#include "platform/exec/Random.h"
#include "platform/system/Bundle.h"
#include "support/SimulatedTime.h"

namespace {

namespace fs = std::filesystem;
using platform::Random;
using platform::ScopedRandomScript;
using std::numbers::pi;

// Draws of one deformation step of a 150 x 100 shape: 15 x 17 blocks, then the brightness.
constexpr std::size_t kStepDraws = 15 * 17 + 1;

// Holds one ghost with form 0 and shape 0, the pair that shapeFile() names. Its life from 0 to
// 1000 covers the clock times used, so a missing picture is never due to its random life span.
class SVGhostTransformTest : public testing_support::SimulatedTimeTest {
 protected:
  SVGhostTransformTest()
      : dir_(fs::temp_directory_path() / ("ghost-transform-" + std::to_string(::getpid()))) {
    fs::create_directories(dir_ / "shapes");
    platform::Bundle::configure(dir_, "en");
    ghost_ = std::make_shared<SVGhost>();
    ghost_->setForm(0);
    ghost_->setFormId(0);
    ghost_->setBornDate(0);
    ghost_->setDeathDate(1000);
  }
  ~SVGhostTransformTest() override {
    // Later tests in this process read the shipped resources, so the bundle must not keep pointing
    // at the deleted folder.
    platform::Bundle::configure(platform::Bundle::defaultResourceDir(), "en");
    fs::remove_all(dir_);
  }

  fs::path shapeFile() const { return dir_ / "shapes" / "ghost_man_0.bmp"; }
  void writeShape(const cv::Mat& gray) { ASSERT_TRUE(cv::imwrite(shapeFile().string(), gray)); }
  // A soft 150 x 100 figure: an ellipse of light fading outwards.
  static cv::Mat figure() {
    cv::Mat gray(150, 100, CV_8UC1, cv::Scalar(0));
    cv::ellipse(gray, {50, 70}, {38, 62}, 0, 0, 360, cv::Scalar(220), cv::FILLED);
    cv::GaussianBlur(gray, gray, cv::Size(9, 9), 3);
    return gray;
  }

  // Upright at heading 180: a ghost at bearing pi + e lies at e in the picture.
  void placeAtBearing(double e, double dist = 5) {
    ghost_->setDist(dist);
    ghost_->setAngle(pi + e);
    // One reading is enough to fix the position. The mutex is there only because setGravX() asks
    // for the lock that guards the queues; here nothing else uses them.
    std::deque<double> gx{0}, gy{0}, gz{0}, heading{180};
    std::mutex lock;
    ghost_->setGravX(gx, gy, gz, heading, lock);
  }

  std::optional<platform::Image> transformScripted(int w, int h, std::vector<int> draws) {
    // The script has to live until transform() returns, as the draws are taken inside that call.
    ScopedRandomScript script(std::move(draws));
    return ghost_->transform(w, h);
  }

  fs::path dir_;
  std::shared_ptr<SVGhost> ghost_;
};

TEST_F(SVGhostTransformTest, CreateFormLoadsTheGrayLevelsAndResetsTheOffsets) {
  cv::Mat gray(100, 80, CV_8UC1);
  cv::randu(gray, 0, 256);
  writeShape(gray);
  ghost_->createForm();
  EXPECT_TRUE(ghost_->isSet());
  // OpenCV sizes are width first, so 100 rows by 80 columns is Size(80, 100). A bitmap loses
  // nothing, which is why the levels can be compared with no tolerance.
  ASSERT_EQ(ghost_->shape().size(), cv::Size(80, 100));
  cv::Mat expected;
  gray.convertTo(expected, CV_64F);
  EXPECT_EQ(cv::norm(ghost_->shape(), expected, cv::NORM_INF), 0.0);
  EXPECT_DOUBLE_EQ(ghost_->meanLevel(), cv::mean(gray)[0]);
  // One offset per row and one per column, each kept as a single column of values: 100 and 80 of
  // them.
  EXPECT_EQ(ghost_->rowOffsets().size(), cv::Size(1, 100));
  EXPECT_EQ(ghost_->stripOffsets().size(), cv::Size(1, 80));
  EXPECT_EQ(cv::countNonZero(ghost_->rowOffsets()), 0);
  EXPECT_EQ(cv::countNonZero(ghost_->stripOffsets()), 0);
}

TEST(SVGhostImageTest, MatricesConvertRoundingHalvesToEvenAndSaturating) {
  const cv::Mat_<double> m =
      (cv::Mat_<double>(1, 8) << -3.4, 12.6, 300, 0.5, 1.5, 2.5, 254.5, 255.5);
  const auto image = SVGhost::CIImageFromMat(m, {4, 5});
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->origin(), cv::Point(4, 5));
  ASSERT_TRUE(image->isGray());
  const std::vector<uchar> bytes(image->pixels().begin<uchar>(), image->pixels().end<uchar>());
  // Value by value: -3.4 is raised to 0, 12.6 rounds to 13 and 300 is cut to 255. The halves 0.5,
  // 1.5, 2.5 and 254.5 go to the even neighbours 0, 2, 2 and 254, and 255.5 would be 256, so it is
  // cut to 255.
  EXPECT_EQ(bytes, (std::vector<uchar>{0, 13, 255, 0, 2, 2, 254, 255}));
  EXPECT_FALSE(SVGhost::CIImageFromMat(cv::Mat_<double>()).has_value());
}

TEST(SVGhostFramingTest, OffsetsAreTruncatedToEvenPixels) {
  // Truncation is towards zero on both sides: -3.7 gives -2 and not -4, and everything between -2
  // and 2 gives 0.
  const std::pair<double, int> cases[] = {{-3.7, -2}, {3.7, 2},     {1.2, 0},
                                          {-1.9, 0},  {368.9, 368}, {0.0, 0}};
  for (const auto& [x, o] : cases) EXPECT_EQ(SVGhostFraming::evenOffset(x), o) << x;
  // Converting such a double straight to int is undefined in C++, so the value has to be limited
  // first and still come out as far off the frame.
  EXPECT_GT(SVGhostFraming::evenOffset(1e300), 1000000 - 2);
}

TEST(SVGhostFramingTest, ShapesLandAroundTheFrameCentreAndAreClipped) {
  const cv::Size shape(100, 150), frame(640, 480);
  const auto centred = SVGhostFraming::place(shape, frame, 0, 0);
  ASSERT_TRUE(centred.has_value());
  EXPECT_EQ(centred->source, cv::Rect(0, 0, 99, 149));
  // The left edge is 640 / 2 - 100 / 2 = 270 and the top 480 / 2 - 150 / 2 = 165. The size is one
  // less each way because the last row and column are never drawn.
  EXPECT_EQ(centred->destinationRect(), cv::Rect(270, 165, 99, 149));  // rows 165..313

  // An offset of 370 puts the left edge at 270 + 370 = 640, just past the last column, and -370
  // puts it at -100, so that the shape ends at column -1.
  EXPECT_FALSE(SVGhostFraming::place(shape, frame, 370, 0).has_value());
  EXPECT_FALSE(SVGhostFraming::place(shape, frame, -370, 0).has_value());
  EXPECT_FALSE(SVGhostFraming::place(shape, frame, 0, 316).has_value());
  const auto right = SVGhostFraming::place(shape, frame, 368, 0);
  ASSERT_TRUE(right.has_value());
  // The left edge is at 638, which leaves columns 638 and 639 on the frame.
  EXPECT_EQ(right->source, cv::Rect(0, 0, 2, 149));
  EXPECT_EQ(right->destinationRect(), cv::Rect(638, 165, 2, 149));
  const auto topLeft = SVGhostFraming::place(shape, frame, -368, -312);
  ASSERT_TRUE(topLeft.has_value());
  // The left edge is at 270 - 368 = -98 and the top at 165 - 312 = -147. The drawn part therefore
  // starts at column 98 and row 147, and one column and two rows of the 99 x 149 remain.
  EXPECT_EQ(topLeft->source, cv::Rect(98, 147, 1, 2));
  EXPECT_EQ(topLeft->destinationRect(), cv::Rect(0, 0, 1, 2));
  // The top is at -149, so only row 149 is on the frame. The result has a value with an empty
  // source, and callers must tell that apart from no value.
  const auto lastRowOnly = SVGhostFraming::place(shape, frame, 0, -314);
  ASSERT_TRUE(lastRowOnly.has_value()) << "on the frame, but only the row that is never drawn";
  EXPECT_TRUE(lastRowOnly->source.empty());

  // A shape needs at least 30 columns and 15 rows and may not be wider than the frame.
  EXPECT_FALSE(SVGhostFraming::withinLimits({29, 150}, frame));
  EXPECT_FALSE(SVGhostFraming::withinLimits({100, 14}, frame));
  EXPECT_FALSE(SVGhostFraming::withinLimits({641, 150}, frame));
  EXPECT_TRUE(SVGhostFraming::withinLimits({30, 15}, frame));
}

// The frame-sized picture built literally, pixel by pixel: the shape's centre at the frame
// centre moved by (o, t), its last row and column left out, everything else black; then the
// 8-bit conversion and the blur over the whole frame.
cv::Mat literalPicture(const cv::Mat_<double>& shape, cv::Size frame, int o, int t) {
  cv::Mat_<double> canvas(frame, 0.0);
  const int left = frame.width / 2 + o - shape.cols / 2;
  const int top = frame.height / 2 + t - shape.rows / 2;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const int sy = y - top, sx = x - left;
      if (sy >= 0 && sy < shape.rows - 1 && sx >= 0 && sx < shape.cols - 1) {
        canvas(y, x) = shape(sy, sx);
      }
    }
  }
  // The order counts: levels are rounded to 8 bits before the blur. Blurring the doubles first
  // could give other values.
  cv::Mat bytes, blurred;
  canvas.convertTo(bytes, CV_8U);
  cv::GaussianBlur(bytes, blurred, cv::Size(31, 31), 5.0, 5.0, cv::BORDER_CONSTANT);
  return blurred;
}

cv::Mat onFrame(const platform::Image& image, cv::Size frame) {
  cv::Mat gray(frame, CV_8UC1, cv::Scalar(0));
  // The region must lie inside the frame, or taking this part of the matrix throws.
  image.pixels().copyTo(gray(image.extent()));
  return gray;
}

TEST_F(SVGhostTransformTest, TheGhostsRegionHoldsTheLiteralFrameSizedPicture) {
  writeShape(figure());
  runUntil(20);
  struct Case {
    double bearing;
    cv::Size frame;
  };
  const Case cases[] = {
      {0.0, {640, 480}},    // centred
      {-0.39, {200, 160}},  // pushed right and clipped by the frame's edge
      {0.39, {200, 160}},   // the same on the left
  };
  for (const Case& c : cases) {
    placeAtBearing(c.bearing);
    const SVGhostPosition pos = ghost_->currentPos();
    ASSERT_FALSE(pos.isOut);
    // One second is longer than the change time, so each case gets a fresh deformation.
    runFor(1);
    const auto picture = ghost_->transform(c.frame.width, c.frame.height);
    ASSERT_TRUE(picture.has_value()) << c.bearing;
    ASSERT_TRUE(picture->isGray());
    // A rectangle that equals its own intersection with the frame lies wholly inside it.
    EXPECT_EQ(picture->extent() & cv::Rect({0, 0}, c.frame), picture->extent());
    const int o = SVGhostFraming::evenOffset(pos.x), t = SVGhostFraming::evenOffset(pos.y);
    // deformedShape() is read after transform(), which has just renewed it; before the call it
    // would hold the previous step.
    const cv::Mat literal = literalPicture(ghost_->deformedShape(), c.frame, o, t);
    EXPECT_EQ(cv::norm(onFrame(*picture, c.frame), literal, cv::NORM_INF), 0.0) << c.bearing;
    // Two black pictures would also be equal, so the comparison counts only if there is something
    // to see.
    EXPECT_GT(cv::countNonZero(literal), 1000) << c.bearing;
  }
  const auto centred = [&] {
    placeAtBearing(0.0);
    return ghost_->transform(640, 480);
  }();
  // The 99 x 149 pixels at (270, 165) grow by 15 on each side, the reach of the 31-pixel blur, to
  // 129 x 179 at (255, 150).
  EXPECT_EQ(centred->extent(), cv::Rect(270 - 15, 165 - 15, 99 + 30, 149 + 30));
}

// Between deformation steps the ghost moves and is cut by the frame's edges; each picture is
// still the literal one for where the ghost stands now.
TEST_F(SVGhostTransformTest, AGhostMovingWithinOneStepIsDrawnWhereItStandsNow) {
  writeShape(figure());
  runUntil(20);
  struct Case {
    double bearing;
    cv::Size frame;
  };
  // The clock stands still during these cases. They repeat a place, change the frame's size and
  // come back to the start, so a picture wrongly kept from an earlier call would show.
  const Case cases[] = {{0.0, {640, 480}},   {0.1, {640, 480}},   {0.1, {640, 480}},
                        {-0.39, {200, 160}}, {-0.37, {200, 160}}, {0.0, {640, 480}}};
  std::optional<double> step;
  for (const Case& c : cases) {
    placeAtBearing(c.bearing);
    const SVGhostPosition pos = ghost_->currentPos();
    const auto picture = ghost_->transform(c.frame.width, c.frame.height);
    ASSERT_TRUE(picture.has_value()) << c.bearing;
    if (!step) step = ghost_->lastChange();
    EXPECT_EQ(ghost_->lastChange(), *step) << "one deformation step throughout";
    const int o = SVGhostFraming::evenOffset(pos.x), t = SVGhostFraming::evenOffset(pos.y);
    const cv::Mat literal = literalPicture(ghost_->deformedShape(), c.frame, o, t);
    EXPECT_EQ(cv::norm(onFrame(*picture, c.frame), literal, cv::NORM_INF), 0.0) << c.bearing;
  }
}

// A ghost leaving by a side passes a place where not one of its columns is on the frame yet
// it is not off it (an even shape on a frame whose half-widths add up to an odd number): the
// picture is then the black around its edge, never a copy of nothing.
TEST_F(SVGhostTransformTest, AGhostAtTheFramesVeryEdgeIsDrawnWithoutItsShape) {
  writeShape(figure());
  runUntil(20);
  int pictures = 0;
  // With 202 columns the left edge is 101 - 50 + o, odd for every even offset o. At o = -150 it is
  // -99, so only column 99 is on the frame, the one that is never drawn.
  for (double bearing = -0.6; bearing <= 0.6; bearing += 0.0005) {
    placeAtBearing(bearing);
    std::optional<platform::Image> picture;
    ASSERT_NO_THROW(picture = ghost_->transform(202, 160)) << bearing;
    if (picture) ++pictures;
  }
  EXPECT_GT(pictures, 0);
}

TEST_F(SVGhostTransformTest, AGhostOffTheFrameGetsNoPictureAndNoDeformation) {
  writeShape(figure());
  placeAtBearing(0.9 * pi / 4);  // x is about -263: beyond a 200-pixel frame
  ScopedRandomScript script({1, 2, 3});
  EXPECT_FALSE(ghost_->transform(200, 160).has_value());
  // The position is checked before any draw is made, so an invisible ghost does not shift the
  // random sequence.
  EXPECT_EQ(script.remaining(), 3u);
  EXPECT_TRUE(ghost_->deformedShape().empty());
}

TEST_F(SVGhostTransformTest, TheShapeChangesAtMostEveryChangeTime) {
  writeShape(figure());
  placeAtBearing(0);
  runUntil(10);
  // One draw more than a step needs: exactly one left over proves that the step took 256.
  std::vector<int> draws(kStepDraws + 1, Random::kMax / 3);
  {
    ScopedRandomScript script(draws);
    ASSERT_TRUE(ghost_->transform(640, 480).has_value());
    EXPECT_EQ(script.remaining(), 1u) << "255 block draws and one brightness draw";
  }
  EXPECT_EQ(ghost_->lastChange(), 10.0);
  const cv::Mat_<double> first = ghost_->deformedShape().clone();

  runUntil(10.05);
  {
    ScopedRandomScript script({7});
    ASSERT_TRUE(ghost_->transform(640, 480).has_value());
    EXPECT_EQ(script.remaining(), 1u) << "no step, no draw";
  }
  EXPECT_EQ(cv::norm(ghost_->deformedShape(), first, cv::NORM_INF), 0.0);

  // Exactly one change time after 10, so a step is due at the limit itself. Both 0.125 and 10.125
  // are exact in binary, and rounding cannot decide the result.
  runUntil(10.125);
  std::vector<int> other(kStepDraws, Random::kMax / 5);
  transformScripted(640, 480, other);
  EXPECT_EQ(ghost_->lastChange(), 10.125);
  EXPECT_GT(cv::norm(ghost_->deformedShape(), first, cv::NORM_INF), 0.0);
}

TEST_F(SVGhostTransformTest, BlocksStripsAndBlackBordersFollowTheShapeSize) {
  writeShape(cv::Mat(150, 100, CV_8UC1, cv::Scalar(200)));
  placeAtBearing(0);
  runUntil(30);
  // Blocks alternate between the largest shift down and up; brightness 0.8 (u = 0.5).
  std::vector<int> draws;
  // Even draws are 0 and odd ones the largest. As a row of blocks has 17, an odd number, the
  // pattern is reversed in the next row.
  for (std::size_t i = 0; i + 1 < kStepDraws; ++i) draws.push_back(i % 2 ? Random::kMax : 0);
  draws.push_back(Random::kMax / 2 + 1);
  transformScripted(640, 480, draws);
  const cv::Mat_<double>& g = ghost_->deformedShape();
  ASSERT_EQ(g.size(), cv::Size(100, 150));

  // Left strip, column 99 and row 149 are black; columns 3..98 are drawn.
  EXPECT_EQ(cv::countNonZero(g.colRange(0, 3)), 0);
  EXPECT_EQ(cv::countNonZero(g.col(99)), 0);
  EXPECT_EQ(cv::countNonZero(g.row(149)), 0);
  // 96 columns by 149 rows: every pixel inside the borders must be lit, even in the darkest
  // blocks.
  EXPECT_EQ(cv::countNonZero(g(cv::Rect(3, 0, 96, 149))), 96 * 149);
  // Block k of a row of blocks covers columns 6k..6k+5; each row of blocks is ten rows.
  // 17 blocks a row: block (row 0, column 0) is draw 0 (dark), (0, 1) draw 1 (light), and
  // block row 1 starts with draw 17 (light).
  EXPECT_LT(g(0, 5), g(0, 6));
  // Opposite corners of one block have the same level: block 1 covers columns 6 to 11 and rows 0
  // to 9. Of block 0 only columns 3 to 5 can be seen.
  EXPECT_EQ(g(0, 6), g(9, 11));
  EXPECT_EQ(g(0, 5), g(9, 3));
  EXPECT_GT(g(10, 5), g(9, 5));
  // 100 - 15 and 100 + 15 before the brightness scaling.
  EXPECT_NEAR(g(0, 6) / g(0, 5), 115.0 / 85.0, 1e-12);
}

TEST_F(SVGhostTransformTest, BrightnessFollowsTheFadeOfTheGhostsLife) {
  writeShape(figure());
  placeAtBearing(0);
  ghost_->setBornDate(100);
  ghost_->setDeathDate(160);
  ghost_->createForm();
  const double mean = ghost_->meanLevel();
  std::vector<int> blocks(kStepDraws - 1, Random::kMax / 2);
  // Makes one step at the given time and returns the mean level it leaves. Calls must go forward
  // in time and lie at least a change time apart, otherwise no new step is made and the
  // lastChange() check fails.
  auto stepMean = [&](double at, int brightnessDraw) {
    runUntil(at);
    auto draws = blocks;
    draws.push_back(brightnessDraw);
    transformScripted(640, 480, draws);
    EXPECT_EQ(ghost_->lastChange(), at);
    return cv::mean(ghost_->deformedShape())[0];
  };
  EXPECT_EQ(stepMean(100, Random::kMax), 0.0) << "black at birth";
  // Brightness runs from 0.7 for the lowest draw to 0.9 for the highest, and this ghost takes 6
  // seconds to appear. At 103 it is 3 / 6 of the way, so the factor is 0.7 * 0.5.
  EXPECT_NEAR(stepMean(103, 0), mean * 0.7 * 0.5, 1e-9);
  EXPECT_NEAR(stepMean(106, Random::kMax), mean * 0.9, 1e-9);
  EXPECT_NEAR(stepMean(130, 0), mean * 0.7, 1e-9);
  // The fade at the end mirrors the one at the start: 3 of the last 6 seconds are left, which
  // halves the 0.9.
  EXPECT_NEAR(stepMean(157, Random::kMax), mean * 0.9 * 0.5, 1e-9);
}

TEST_F(SVGhostTransformTest, MissingOrBrokenShapesDrawNothingAndAreRetriedQuietly) {
  placeAtBearing(0);
  EXPECT_FALSE(ghost_->transform(640, 480).has_value());
  // A failed load still counts as set, so isSet() alone does not say that there is a shape to
  // draw.
  EXPECT_TRUE(ghost_->isSet());
  EXPECT_TRUE(ghost_->shape().empty());
  EXPECT_EQ(ghost_->meanLevel(), 0.0);
  EXPECT_TRUE(ghost_->stripOffsets().empty());

  std::ofstream(shapeFile()) << "BM truncated";
  testing::internal::CaptureStderr();
  for (int i = 0; i < 30; ++i) EXPECT_FALSE(ghost_->transform(640, 480).has_value());
  const std::string complaints = testing::internal::GetCapturedStderr();
  // Thirty attempts may leave two lines at most: the file is tried again on each call, but the
  // complaint is not repeated.
  EXPECT_LE(std::count(complaints.begin(), complaints.end(), '\n'), 2) << complaints;

  fs::remove(shapeFile());
  writeShape(figure());
  EXPECT_TRUE(ghost_->transform(640, 480).has_value()) << "a repaired file is picked up";
  // The clock has not moved from 0, so the first step must not wait for a change time to pass.
  EXPECT_EQ(ghost_->deformedShape().size(), cv::Size(100, 150)) << "deformed at clock time 0";
}

TEST_F(SVGhostTransformTest, OnlyBitmapsOfAShapesSizeAreDecoded) {
  std::vector<std::uint8_t> bitmap, png;
  ASSERT_TRUE(cv::imencode(".bmp", figure(), bitmap));
  ASSERT_TRUE(cv::imencode(".png", figure(), png));
  // A bitmap header of 33554436 x 3 pixels: the decoder would throw, or allocate it.
  const std::vector<std::uint8_t> enormous = {
      'B', 'M', 90, 0, 0, 0, 0, 0,  0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 4, 0, 0, 2, 3, 0, 0, 0, 1,
      0,   24,  0,  0, 0, 0, 0, 36, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // A scrap of a medical image: one of the decoder's readers aborts the process on it.
  const std::string dicom =
      "NITF<VRT" + std::string(110, '?') + "DatasetA" + '\0' + "\xff" + "DICM";

  // A good bitmap goes first, so the refused ones below must also clear a shape that is already
  // loaded. The PNG holds the same figure and is refused for its format alone.
  ghost_->createForm(bitmap);
  EXPECT_EQ(ghost_->shape().size(), cv::Size(100, 150));
  for (const auto& refused :
       {png, enormous, std::vector<std::uint8_t>(dicom.begin(), dicom.end())}) {
    ghost_->createForm(refused);
    EXPECT_TRUE(ghost_->isSet());
    EXPECT_TRUE(ghost_->shape().empty());
  }

  // The file on disk goes the same way.
  std::ofstream(shapeFile(), std::ios::binary)
      .write(reinterpret_cast<const char*>(enormous.data()),
             static_cast<std::streamsize>(enormous.size()));
  placeAtBearing(0);
  EXPECT_FALSE(ghost_->transform(640, 480).has_value());
}

TEST_F(SVGhostTransformTest, ShapesOutsideTheLimitsOrAllBlackDrawNothing) {
  placeAtBearing(0);
  const cv::Size shapes[] = {{29, 150}, {100, 14}, {100, 500}};
  for (const cv::Size& size : shapes) {
    // A new ghost has nothing loaded, so the file written for this size is the one it reads. Form
    // and number are set again to match that file's name.
    ghost_ = std::make_shared<SVGhost>();
    ghost_->setForm(0);
    ghost_->setFormId(0);
    placeAtBearing(0);
    writeShape(cv::Mat(size, CV_8UC1, cv::Scalar(200)));
    EXPECT_FALSE(ghost_->transform(640, 480).has_value()) << size;
  }

  ghost_ = std::make_shared<SVGhost>();
  ghost_->setForm(0);
  ghost_->setFormId(0);
  // A new ghost has a random life span, so the dates are set again to keep it alive at 50.
  ghost_->setBornDate(0);
  ghost_->setDeathDate(1000);
  placeAtBearing(0);
  writeShape(cv::Mat(150, 100, CV_8UC1, cv::Scalar(0)));
  runUntil(50);
  const auto black = ghost_->transform(640, 480);
  ASSERT_TRUE(black.has_value());
  EXPECT_EQ(cv::countNonZero(black->pixels()), 0);
  // Only a NaN differs from itself, so this counts NaNs. An all-black shape has a mean of 0, and
  // scaling levels by that mean must not turn them into 0 / 0.
  EXPECT_EQ(cv::countNonZero(ghost_->deformedShape() != ghost_->deformedShape()), 0)
      << "no value is not a number";
}

TEST(SVGhostShippedShapesTest, EveryFormHasReadableShapesWithinTheLimits) {
  for (int form = 0; form < 3; ++form) {
    // Form 1 has four shapes, numbers 0 to 3; the other two forms have seven each.
    const int count = form == 1 ? 4 : 7;
    for (int formId = 0; formId < count; ++formId) {
      SVGhost ghost;
      ghost.setForm(form);
      ghost.setFormId(formId);
      ghost.createForm();
      SCOPED_TRACE(ghost.getFileName());
      ASSERT_FALSE(ghost.shape().empty());
      EXPECT_TRUE(SVGhostFraming::withinLimits(ghost.shape().size(), {480, 360}));
      EXPECT_GT(ghost.meanLevel(), 10.0);
      EXPECT_EQ(ghost.shape()(0, 0), 0.0) << "black background";
    }
  }
}

}  // namespace
