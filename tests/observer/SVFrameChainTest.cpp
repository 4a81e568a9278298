/*
 * Feeds made-up camera pictures through SVFrameChain and checks what comes out. A frame takes one
 * begin with the camera's pixels, a merge for each ghost picture, then finish, which hands back
 * the grey picture to show. One test gives the same input to FrameChainLiteral and compares the
 * two pixel by pixel; the others check that a picture already handed out stays as it was, and that
 * a camera picture known by its key is not worked through again. The scenes use fixed random
 * seeds, so the camera pictures are the same on every run.
 */
#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <numbers>
#include <opencv2/imgproc.hpp>

#include "ghost/SVGhost.h"
#include "observer/SVFrameChain.h"
#include "support/FrameChainLiteral.h"
#include "support/SimulatedTime.h"

namespace {

using platform::CapturePixelBuffer;

// A room lit from the left, with furniture and a little sensor noise, between two grey levels.
cv::Mat room(cv::Size size, int darkest, int brightest) {
  cv::Mat bgr(size, CV_8UC3);
  for (int x = 0; x < size.width; ++x) {
    // Integer division keeps the right edge just short of the darkest level: from 60 to 10 over
    // 480 columns, x = 240 gives 35 and x = 479 gives 11.
    const int level = brightest - (brightest - darkest) * x / size.width;
    bgr.col(x).setTo(cv::Scalar(level, level + 5, level + 10));
  }
  cv::rectangle(bgr, cv::Rect(size.width / 5, size.height / 2, size.width / 4, size.height / 3),
                cv::Scalar(darkest, darkest + 20, darkest + 40), cv::FILLED);
  cv::Mat noise(size, CV_8UC3);
  // The unsigned matrix clips negative noise to 0, so the noise can only brighten; the sum then
  // stops at 255.
  cv::RNG(7).fill(noise, cv::RNG::NORMAL, 0, 4);
  cv::add(bgr, noise, bgr);
  return bgr;
}

cv::Mat darkRoom(cv::Size size) { return room(size, 10, 60); }
cv::Mat brightRoom(cv::Size size) { return room(size, 140, 235); }
cv::Mat noise(cv::Size size) {
  cv::Mat bgr(size, CV_8UC3);
  cv::RNG(11).fill(bgr, cv::RNG::UNIFORM, 0, 256);
  return bgr;
}
// A white lamp in a dark room: the sharpest edge the glow has to follow.
cv::Mat lampInDarkRoom(cv::Size size) {
  cv::Mat bgr = darkRoom(size);
  cv::circle(bgr, {size.width * 3 / 4, size.height / 3}, 18, cv::Scalar(255, 255, 255), cv::FILLED);
  return bgr;
}

// Small lamps on both sides of the places where the bloom's work is cut into pieces (every 128
// pixels), whose glow must carry across them.
cv::Mat lampsByPieceEdges(cv::Size size) {
  cv::Mat bgr = darkRoom(size);
  // In a frame 480 wide the lamps reach from x = 114 to 126, just left of the cut at 128; from 256
  // to 268, starting on the cut at 256; and from 470 on, clipped by the right edge.
  for (const cv::Point at :
       {cv::Point(120, 60), cv::Point(262, 180), cv::Point(size.width - 4, 300)}) {
    cv::circle(bgr, at, 6, cv::Scalar(255, 255, 255), cv::FILLED);
  }
  return bgr;
}

class SVFrameChainTest : public testing_support::SimulatedTimeTest {
 protected:
  // A ghost in full view, 5 units away, at `e` radians from the line of sight.
  std::shared_ptr<SVGhost> ghostAt(double e) {
    auto ghost = std::make_shared<SVGhost>();
    ghost->setForm(0);
    ghost->setFormId(0);
    // Both dates hang on the virtual time of the call, so a ghost is made after the clock was
    // moved for its case.
    ghost->setBornDate(now() - 10);
    ghost->setDeathDate(now() + 100);
    ghost->setDist(5);
    ghost->setAngle(std::numbers::pi + e);
    return ghost;
  }

  // Upright, facing heading 180: the ghosts are placed as the observer places them.
  void place(SVGhost& ghost) {
    // One sample in each history; heading 180 is bearing pi, the angle from which ghostAt measures
    // `e`.
    std::deque<double> gx{0}, gy{0}, gz{0}, heading{180};
    ghost.setGravX(gx, gy, gz, heading, lock_);
  }

  std::mutex lock_;
};

TEST_F(SVFrameChainTest, ShowsWhatTheLiteralStepsShowWithinOneGreyLevel) {
  struct Case {
    const char* name;
    cv::Mat (*scene)(cv::Size);
    cv::Size size;
    std::uint32_t format;
    std::vector<double> ghostBearings;
    int ghostsDrawn;
  };
  const cv::Size preset(480, 360);
  const std::uint32_t nv12 = platform::kPixelFormat420YpCbCr8BiPlanarVideoRange;
  // A positive bearing puts the ghost left of the centre, a negative one right of it.
  const Case cases[] = {
      {"no ghost, dark room", darkRoom, preset, nv12, {}, 0},
      {"ghost in a dark room", darkRoom, preset, nv12, {0.0}, 1},
      {"ghost in a bright room", brightRoom, preset, nv12, {0.0}, 1},
      {"ghost over noise", noise, preset, nv12, {0.0}, 1},
      {"ghost at the left edge", darkRoom, preset, nv12, {0.6}, 1},
      {"two ghosts overlapping", darkRoom, preset, nv12, {0.0, -0.3}, 2},
      {"one ghost in view, one behind", darkRoom, preset, nv12, {0.1, 2.0}, 1},
      {"lamp, no ghost", lampInDarkRoom, preset, nv12, {}, 0},
      {"small lamps by the edges of the bloom's pieces", lampsByPieceEdges, preset, nv12, {}, 0},
      {"ghost at the right edge of an odd-sized frame", brightRoom, {322, 242}, nv12, {-0.45}, 1},
      {"ghost in a BGRA frame", darkRoom, preset, platform::kPixelFormat32BGRA, {0.2}, 1},
  };
  // One chain for every case, as the observer keeps it: buffers are reused and resized.
  SVFrameChain chain;
  // The last two cases shrink the frame to 322x242 and grow it back in another pixel format, so
  // leftovers in a reused buffer would show.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runFor(1.0);
    auto pixels = CapturePixelBuffer::fromBgr(c.scene(c.size), c.format);
    // New for each case, so the expected picture owes nothing to earlier frames.
    testing_support::FrameChainLiteral literal;
    chain.begin(*pixels);
    literal.begin(*pixels);
    int drawn = 0;
    for (double e : c.ghostBearings) {
      auto ghost = ghostAt(e);
      place(*ghost);
      if (ghost->currentPos().isOut) continue;
      if (auto picture = ghost->transform(c.size.width, c.size.height)) {
        chain.merge(*picture);
        literal.merge(*ghost);
        ++drawn;
      }
    }
    // If both chains skipped a ghost their pictures would still agree; the count catches that.
    EXPECT_EQ(drawn, c.ghostsDrawn);

    const auto shown = chain.finish();
    const cv::Mat expected = literal.finish();
    ASSERT_TRUE(shown->isGray());
    ASSERT_EQ(shown->extent(), cv::Rect({0, 0}, c.size));
    cv::Mat red;
    cv::extractChannel(expected, red, 0);
    // NORM_INF is the largest difference at any pixel, so a single pixel that is off by 2 fails
    // the case.
    EXPECT_LE(cv::norm(shown->pixels(), red, cv::NORM_INF), 1.0);
  }
}

TEST_F(SVFrameChainTest, ShownPicturesAreNotOverwrittenByLaterFrames) {
  SVFrameChain chain;
  auto dark = CapturePixelBuffer::fromBgr(darkRoom({64, 48}),
                                          platform::kPixelFormat420YpCbCr8BiPlanarVideoRange);
  auto lamp = CapturePixelBuffer::fromBgr(lampInDarkRoom({64, 48}),
                                          platform::kPixelFormat420YpCbCr8BiPlanarVideoRange);
  chain.begin(*dark);
  const auto first = chain.finish();
  // A plain cv::Mat copy would share the pixels and change along with them, hiding an overwrite.
  const cv::Mat kept = first->pixels().clone();
  chain.begin(*lamp);
  const auto second = chain.finish();
  EXPECT_EQ(cv::norm(first->pixels(), kept, cv::NORM_INF), 0.0);
  // The two frames must differ, or the check above would pass even if the buffer had been reused.
  EXPECT_GT(cv::norm(second->pixels(), kept, cv::NORM_INF), 0.0);
}

TEST_F(SVFrameChainTest, ACameraPictureThatComesBackWithoutGhostsGetsThePictureMadeBefore) {
  const cv::Size size(64, 48);
  const auto format = platform::kPixelFormat420YpCbCr8BiPlanarVideoRange;
  const auto lamp = CapturePixelBuffer::fromBgr(lampInDarkRoom(size), format);
  int draws = 0;
  // A frame of the lamp drawn when read, as the virtual room draws them, named `key`.
  const auto frame = [&](std::uint64_t key) {
    auto buffer = CapturePixelBuffer::create(format, size);
    buffer->drawOnFirstLock(
        [&](CapturePixelBuffer& drawn) {
          // Counts how often a buffer's pixels are really read, which the checks below rely on.
          ++draws;
          for (std::size_t plane : {0u, 1u}) {
            cv::Mat into = drawn.planeMat(plane);
            lamp->planeMat(plane).copyTo(into);
          }
        },
        key);
    return buffer;
  };
  SVFrameChain chain;
  const auto show = [&](CapturePixelBuffer& pixels, const std::vector<platform::Image>& ghosts) {
    chain.begin(pixels);
    for (const platform::Image& ghost : ghosts) chain.merge(ghost);
    return chain.finish();
  };

  const auto first = show(*frame(7), {});
  EXPECT_EQ(draws, 1);
  // Compares pointers: each call makes a new buffer, so only the key 7 can lead back to the same
  // picture.
  EXPECT_EQ(show(*frame(7), {}), first);
  EXPECT_EQ(draws, 1) << "the pixels of a picture that came back are not read";
  // A chain without any history, given the lamp directly, must agree with the picture made from
  // the buffer drawn late.
  SVFrameChain fresh;
  fresh.begin(*lamp);
  EXPECT_EQ(cv::norm(fresh.finish()->pixels(), first->pixels(), cv::NORM_INF), 0.0);

  // Unnamed pictures, and named ones with a ghost in them, are made anew.
  const auto unnamed = show(*frame(0), {});
  EXPECT_EQ(draws, 2);
  EXPECT_NE(unnamed, first);
  // A white square 8 pixels wide, well left of the lamp, which begins at x = 30, so it falls on
  // dark wall and must show.
  const platform::Image ghost(cv::Mat(8, 8, CV_8UC1, cv::Scalar(255)), {10, 10});
  const auto haunted = show(*frame(7), {ghost});
  EXPECT_EQ(draws, 3);
  EXPECT_GT(cv::norm(haunted->pixels(), first->pixels(), cv::NORM_INF), 0.0);
}

}  // namespace
