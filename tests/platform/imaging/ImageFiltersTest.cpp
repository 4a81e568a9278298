/*
 * Checks the image filters on small made-up pictures, against values worked out by hand or against
 * a second route to the same result, such as a whole frame for a region or one channel for four.
 * An Image is pixels plus a position, so several tests also check that the extent stays where it
 * belongs. Colour pictures are RGBA with red first. Random pictures come from fixed seeds, so a
 * failure repeats with the same pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <opencv2/imgproc.hpp>

#include "platform/imaging/ImageFilters.h"

namespace {

using platform::Image;
namespace filters = platform::ImageFilters;

cv::Mat randomPicture(cv::Size size, int type, int seed) {
  cv::Mat m(size, type);
  cv::RNG rng(static_cast<std::uint64_t>(seed));
  // The upper bound is exclusive, so 256 gives every level from 0 to 255.
  rng.fill(m, cv::RNG::UNIFORM, 0, 256);
  return m;
}

// Needs four channels. The matrix passed in shares its pixels with the result, so the caller's own
// picture turns opaque too; the callers here pass temporaries.
cv::Mat opaque(cv::Mat rgba) {
  std::vector<cv::Mat> planes;
  cv::split(rgba, planes);
  planes[3].setTo(255);
  cv::merge(planes, rgba);
  return rgba;
}

bool equal(const cv::Mat& a, const cv::Mat& b) {
  // Size and type are compared first because cv::norm throws when they differ.
  return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

TEST(ImageFiltersTest, MaximumCompositingOnlyBrightensAndOnlyWhereTheGhostLies) {
  const Image frame(opaque(randomPicture({64, 48}, CV_8UC4, 1)));
  // A gray picture hanging over the frame's left edge.
  const Image ghost(randomPicture({20, 10}, CV_8UC1, 2), {-5, 30});
  // The filter writes into its first argument, so it works on a copy and the frame stays as the
  // reference.
  cv::Mat out = frame.pixels().clone();
  filters::maximumCompositingInto(out, {0, 0}, ghost);

  cv::Mat literal;
  // The plain way to the same result: the ghost spread over a whole frame, then the larger of each
  // pair of bytes.
  cv::max(frame.pixels(), ghost.toRGBA(cv::Size(64, 48)), literal);
  EXPECT_TRUE(equal(out, literal));
  cv::Mat darker;
  cv::compare(out, frame.pixels(), darker, cv::CMP_LT);
  // countNonZero takes one channel only, so the four are laid out side by side as one.
  EXPECT_EQ(cv::countNonZero(darker.reshape(1)), 0);
  // The ghost is 20 wide and starts at x = -5, so it ends at column 14; the 49 columns from 15 on
  // must be untouched.
  EXPECT_TRUE(equal(out(cv::Rect(15, 0, 49, 48)), frame.pixels()(cv::Rect(15, 0, 49, 48))));
}

TEST(ImageFiltersTest, ColorControlsWithoutSaturationGivesTheLumaGrey) {
  const Image frame(opaque(randomPicture({32, 16}, CV_8UC4, 3)));
  const Image grey = filters::colorControls(frame, 0.0, 0.0, 1.0);
  const Image single = filters::grayControls(frame, 0.0, 1.0);
  ASSERT_TRUE(single.isGray());
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) {
      const auto in = frame.pixels().at<cv::Vec4b>(y, x);
      const auto px = grey.pixels().at<cv::Vec4b>(y, x);
      const double luma = 0.2125 * in[0] + 0.7154 * in[1] + 0.0721 * in[2];
      ASSERT_EQ(px[0], px[1]);
      ASSERT_EQ(px[1], px[2]);
      // Half a level is the most that rounding can move the result, and the rest allows for
      // floating point.
      ASSERT_NEAR(px[0], luma, 0.5 + 1e-3);
      ASSERT_EQ(px[3], 255);
      ASSERT_EQ(single.pixels().at<uchar>(y, x), px[0]);
    }
  }
}

TEST(ImageFiltersTest, GreyIsTheExactLumaRoundedHalfUp) {
  // Random pixels, then every pixel whose luma lies exactly halfway between two levels; an odd
  // width so that both the vector path and the per-pixel tail are taken.
  std::vector<cv::Vec4b> pixels;
  cv::RNG rng(5);
  for (int i = 0; i < 1000; ++i) {
    pixels.emplace_back(rng.uniform(0, 256), rng.uniform(0, 256), rng.uniform(0, 256), 255);
  }
  // Red goes in steps of three, which leaves 86 x 256 x 256 combinations, about 5.6 million, to
  // look through.
  for (int r = 0; r < 256; r += 3) {
    for (int g = 0; g < 256; ++g) {
      for (int b = 0; b < 256; ++b) {
        // The luma weights times 10000 are whole numbers, so a remainder of 5000 is an exact tie
        // with no rounding error.
        if ((2125 * r + 7154 * g + 721 * b) % 10000 == 5000) pixels.emplace_back(r, g, b, 255);
      }
    }
  }
  if (pixels.size() % 2 == 0) pixels.pop_back();
  // The vector becomes a column of four-channel pixels, and reshape lays it out as a single row,
  // so column i is pixel i.
  const Image frame(cv::Mat(pixels, true).reshape(4, 1));
  const cv::Mat grey = filters::grayControls(frame, 0.0, 1.0).pixels();
  ASSERT_EQ(grey.cols, static_cast<int>(pixels.size()));
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const auto& p = pixels[i];
    // Adding half the divisor before the integer division rounds ties up. The largest sum is 255 x
    // 10000 + 5000, far inside an int.
    const int expected = (2125 * p[0] + 7154 * p[1] + 721 * p[2] + 5000) / 10000;
    ASSERT_EQ(grey.at<uchar>(0, static_cast<int>(i)), expected) << p;
  }
}

TEST(ImageFiltersTest, ColorControlsAppliesBrightnessContrastAndSaturation) {
  struct Case {
    double saturation, brightness, contrast;
    cv::Vec4b in, out;
  };
  // Brightness counts in shares of 255, so 0.2 adds 51. Contrast turns about 127.5: at 1.5, 100
  // becomes 150 - 63.75 = 86.25 and is stored as 86. At half saturation red 255 meets its luma
  // 54.2 at 154.6, hence 155, and the empty channels rise to 27.
  const Case cases[] = {
      {1.0, 0.0, 1.0, {10, 100, 200, 255}, {10, 100, 200, 255}},
      {1.0, 0.2, 1.0, {10, 100, 240, 77}, {61, 151, 255, 77}},     // + 51, saturated, alpha kept
      {1.0, 0.0, 1.5, {100, 128, 200, 255}, {86, 128, 236, 255}},  // 1.5 c - 63.75
      {0.5, 0.0, 1.0, {255, 0, 0, 255}, {155, 27, 27, 255}},       // halfway to luma 54.2
  };
  for (const Case& c : cases) {
    const Image in(cv::Mat(1, 1, CV_8UC4, cv::Scalar(c.in[0], c.in[1], c.in[2], c.in[3])));
    const auto got = filters::colorControls(in, c.saturation, c.brightness, c.contrast)
                         .pixels()
                         .at<cv::Vec4b>(0, 0);
    EXPECT_EQ(got, c.out) << c.saturation << " " << c.brightness << " " << c.contrast;
  }
  const Image gray(cv::Mat(1, 1, CV_8UC1, cv::Scalar(100)));
  EXPECT_EQ(filters::colorControls(gray, 0.0, 0.2, 1.0).pixels().at<uchar>(0, 0), 151);
}

TEST(ImageFiltersTest, GaussianBlurKeepsTheMeanAndSpreadsBySigma) {
  // A vertical band ten pixels wide, well inside the picture.
  cv::Mat band(100, 200, CV_8UC1, cv::Scalar(0));
  // Columns 95 to 104, so the centre is at 99.5, and far enough from every edge that no light is
  // lost there.
  band(cv::Rect(95, 25, 10, 50)).setTo(255);
  const Image out = filters::gaussianBlur(Image(band, {7, 9}), 5.0);
  EXPECT_EQ(out.extent(), cv::Rect(7, 9, 200, 100));
  EXPECT_NEAR(cv::mean(out.pixels())[0], cv::mean(band)[0], 0.05);

  // Horizontal spread: the band's own variance (10^2 - 1) / 12 plus sigma^2.
  const cv::Mat row = out.pixels().row(50);
  // Sums of v, v x and v x squared along the row: the second over the first is the centre, and the
  // third over the first less the centre squared is the variance, expected near 8.25 + 25 = 33.25.
  double mass = 0, first = 0, second = 0;
  for (int x = 0; x < row.cols; ++x) {
    const double v = row.at<uchar>(x);
    mass += v;
    first += v * x;
    second += v * x * x;
  }
  const double centre = first / mass;
  EXPECT_NEAR(centre, 99.5, 0.05);
  EXPECT_NEAR(second / mass - centre * centre, 99.0 / 12 + 25.0, 1.0);
  // The band starts at column 95, so 94 less the reach is the first column that its light cannot
  // get to.
  EXPECT_EQ(row.at<uchar>(99 - 5 - filters::gaussianBlurReach(5.0)), 0) << "beyond the reach";
}

TEST(ImageFiltersTest, BlurringAGhostsRegionGivesTheFrameSizedResult) {
  cv::Mat frame(60, 80, CV_8UC1, cv::Scalar(0));
  const cv::Rect shape(50, 5, 25, 20);
  randomPicture(shape.size(), CV_8UC1, 4).copyTo(frame(shape));
  const int reach = filters::gaussianBlurReach(5.0);
  // The shape grown by the reach on every side and cut to the frame, which is all that its blur
  // can touch.
  const cv::Rect region = cv::Rect(shape.x - reach, shape.y - reach, shape.width + 2 * reach,
                                   shape.height + 2 * reach) &
                          cv::Rect(0, 0, 80, 60);
  const Image whole = filters::gaussianBlur(Image(frame), 5.0);
  // The clone gives the region memory of its own, so the blur cannot look at frame pixels beyond
  // its edges.
  const Image part = filters::gaussianBlur(Image(frame(region).clone(), region.tl()), 5.0);
  EXPECT_EQ(part.extent(), region);
  EXPECT_TRUE(equal(part.pixels(), whole.pixels()(region)));
  cv::Mat outside = whole.pixels().clone();
  outside(region).setTo(0);
  // No light outside the region: this is what allows a caller to blur the region alone.
  EXPECT_EQ(cv::countNonZero(outside), 0);
}

TEST(ImageFiltersTest, BloomGlowsAroundBrightAreasAndNeverDarkens) {
  cv::Mat room(200, 200, CV_8UC1, cv::Scalar(50));
  cv::circle(room, {100, 100}, 20, cv::Scalar(230), cv::FILLED);
  const Image out = filters::bloom(Image(room), 10.0, 10.0);
  const cv::Mat& p = out.pixels();
  EXPECT_EQ(out.extent(), cv::Rect(0, 0, 200, 200));

  cv::Mat darker;
  cv::compare(p, room, darker, cv::CMP_LT);
  EXPECT_EQ(cv::countNonZero(darker), 0);
  // Indices are row, then column: column 125 is five pixels outside the disc of radius 20, while
  // 175 is 55 pixels outside it.
  EXPECT_GE(p.at<uchar>(100, 125), 50 + 60) << "a strong halo just outside the disc";
  EXPECT_GT(p.at<uchar>(100, 140), p.at<uchar>(100, 170)) << "fading with distance";
  EXPECT_LE(p.at<uchar>(100, 175), 50 + 12) << "the dim room stays readable";
  EXPECT_GE(p.at<uchar>(100, 100), 230);

  // One channel and RGBA agree; alpha is kept.
  cv::Mat rgba;
  cv::cvtColor(room, rgba, cv::COLOR_GRAY2RGBA);
  // The conversion makes every alpha 255, so one odd value shows whether alpha passes through.
  rgba.at<cv::Vec4b>(0, 0)[3] = 100;
  const Image colour = filters::bloom(Image(rgba), 10.0, 10.0);
  std::vector<cv::Mat> planes;
  cv::split(colour.pixels(), planes);
  EXPECT_TRUE(equal(planes[0], p));
  EXPECT_EQ(planes[3].at<uchar>(0, 0), 100);
  EXPECT_EQ(planes[3].at<uchar>(5, 5), 255);
}

TEST(ImageFiltersTest, SourceAtopKeepsTheOverlayOnlyWhereThePictureIs) {
  cv::Mat picture(4, 4, CV_8UC4, cv::Scalar(100, 100, 100, 255));
  picture.col(3).setTo(cv::Scalar(0, 0, 0, 0));  // no picture there
  // Two columns wider than the picture; the result must still have the picture's extent.
  cv::Mat overlay(4, 6, CV_8UC4, cv::Scalar(0, 0, 0, 0));
  overlay.col(1).setTo(cv::Scalar(200, 0, 0, 255));  // opaque red
  overlay.col(2).setTo(cv::Scalar(64, 0, 0, 128));   // half-covering red, premultiplied
  // Opaque red again, but over the column with no picture, where nothing of it may remain.
  overlay.col(3).setTo(cv::Scalar(200, 0, 0, 255));
  const Image out = filters::sourceAtopCompositing(Image(overlay, {0, 0}), Image(picture));
  EXPECT_EQ(out.extent(), cv::Rect(0, 0, 4, 4));
  const auto at = [&](int x) { return out.pixels().at<cv::Vec4b>(2, x); };
  EXPECT_EQ(at(0), cv::Vec4b(100, 100, 100, 255));
  EXPECT_EQ(at(1), cv::Vec4b(200, 0, 0, 255));
  EXPECT_EQ(at(2), cv::Vec4b(114, 50, 50, 255));  // 64 + 100 x 127 / 255
  EXPECT_EQ(at(3), cv::Vec4b(0, 0, 0, 0));
}

}  // namespace
