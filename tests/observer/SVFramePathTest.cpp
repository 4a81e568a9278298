#include <gtest/gtest.h>

#include <cmath>
#include <latch>
#include <numbers>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <thread>
#include <vector>

#include "ghost/SVGhost.h"
#include "ghost/SVGhostList.h"
#include "kr/capture/KR_Frame.h"
#include "observer/SVFramePath.h"
#include "observer/SVOrientationHistory.h"
#include "platform/capture/CapturePixelBuffer.h"
#include "platform/capture/CaptureSampleBuffer.h"
#include "platform/exec/Clock.h"
#include "platform/exec/Random.h"
#include "platform/system/Log.h"
#include "support/SimulatedTime.h"

namespace {

using platform::CapturePixelBuffer;
using platform::CaptureSampleBuffer;

constexpr double kCameraFrameInterval = 1.0 / 30;
const cv::Size kPreset(480, 360);

// A dim room lit from the left, with a lamp placed by `lamp`, so that frames can differ.
cv::Mat room(cv::Size size, int lamp = 0) {
  cv::Mat bgr(size, CV_8UC3);
  for (int x = 0; x < size.width; ++x) {
    bgr.col(x).setTo(cv::Scalar::all(60 - 50 * x / size.width));
  }
  cv::circle(bgr, {size.width / 4 + 20 * lamp, size.height / 3}, 12, cv::Scalar::all(255),
             cv::FILLED);
  return bgr;
}

std::shared_ptr<CaptureSampleBuffer> frameOf(const cv::Mat& bgr) {
  return CaptureSampleBuffer::video(
      CapturePixelBuffer::fromBgr(bgr, platform::kPixelFormat420YpCbCr8BiPlanarVideoRange), 0);
}

// What the observer owns around its frame path: the population and the device's pose, upright.
struct Scene {
  Scene() {
    orientation.recordGravity({0, -1, 0});
    lookAt(std::numbers::pi);
  }

  // Turns the device so that the line of sight points at the ghost model's bearing `angle`.
  void lookAt(double angle) {
    orientation.recordHeading(std::fmod(720.0 - angle * 180.0 / std::numbers::pi, 360.0));
  }

  // A ghost 5 units away at bearing `angle`, long past its fade-in.
  std::shared_ptr<SVGhost> addGhost(double angle) {
    auto ghost = std::make_shared<SVGhost>();
    ghost->setForm(0);
    ghost->setFormId(0);
    ghost->setBornDate(platform::Clock::now() - 10);
    ghost->setDeathDate(platform::Clock::now() + 1000);
    ghost->setDist(5);
    ghost->setAngle(angle);
    ghosts.addGhost(ghost);
    return ghost;
  }

  SVGhostList ghosts;
  SVOrientationHistory orientation;
  SVFramePath path;
};

struct Answer {
  SVFramePath::Sight sight;
  std::shared_ptr<const SVFramePicture> picture;
  std::shared_ptr<const platform::Image> shown;  // the picture made, when asked for
};

class SVFramePathTest : public testing_support::SimulatedTimeTest {
 protected:
  // One camera frame later, a frame through every step; its picture made at once or left for
  // later.
  Answer run(Scene& scene, const cv::Mat& bgr, bool lookAtPicture = true) {
    runFor(kCameraFrameInterval);
    const auto sample = frameOf(bgr);
    auto frame = scene.path.admit();
    EXPECT_TRUE(frame);
    if (!frame || !frame->begin(*sample)) return {};
    std::optional<SVFramePath::Sight> givenWhileLocked;
    Answer answer;
    answer.sight = frame->look(scene.ghosts, scene.orientation,
                               [&](const SVFramePath::Sight& sight) { givenWhileLocked = sight; });
    EXPECT_TRUE(givenWhileLocked && givenWhileLocked->ghost == answer.sight.ghost &&
                givenWhileLocked->changed == answer.sight.changed);
    answer.picture = frame->finish();
    if (lookAtPicture) answer.shown = answer.picture->image();
    frame->displayed();
    return answer;
  }
};

TEST_F(SVFramePathTest, AnswersTheGhostDrawnIntoTheFrameAsSeenAndAPictureOfTheFrameSize) {
  struct Case {
    const char* name;
    std::vector<double> offsets;  // each ghost's bearing from the line of sight
    cv::Size size;
    int seen;  // the ghost seen, or -1 for none
  };
  const Case cases[] = {
      {"no ghost", {}, kPreset, -1},
      {"one ghost in view", {0.0}, kPreset, 0},
      {"one ghost behind", {2.0}, kPreset, -1},
      {"one behind, one in view", {2.0, 0.1}, kPreset, 1},
      {"two in view: the later one", {0.0, -0.3}, kPreset, 1},
      {"ghost in view of an odd-sized frame", {-0.2}, {322, 242}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    std::vector<std::shared_ptr<SVGhost>> added;
    for (double offset : c.offsets) added.push_back(scene.addGhost(std::numbers::pi + offset));
    const auto answer = run(scene, room(c.size));
    const auto expected = c.seen < 0 ? nullptr : added[static_cast<std::size_t>(c.seen)];
    EXPECT_EQ(answer.sight.ghost, expected);
    EXPECT_EQ(answer.sight.changed, expected != nullptr);
    EXPECT_EQ(scene.path.ghostInfo(), expected);
    ASSERT_TRUE(answer.shown);
    EXPECT_TRUE(answer.shown->isGray());
    EXPECT_EQ(answer.shown->extent(), cv::Rect({0, 0}, c.size));
  }
}

// A frame is timed in three steps, each fed to the frame statistics: its capture (the ghosts
// placed), its picture's steps once someone looks at it (the algorithm), and its hand-over to
// the display. Printed, none of their means is then 0/0.
TEST_F(SVFramePathTest, AFrameWhosePictureIsShownFeedsEveryFrameStatistic) {
  KR_Frame::cleanStats();
  Scene scene;
  scene.addGhost(std::numbers::pi);
  const auto answer = run(scene, room(kPreset), false);
  EXPECT_FALSE(KR_Frame::allStatsFed()) << "the picture was not made yet";
  answer.picture->image();
  EXPECT_TRUE(KR_Frame::allStatsFed());
  platform::LogCapture log;
  KR_Frame::displayStat();
  EXPECT_EQ(log.stdoutText().find("nan"), std::string::npos) << log.stdoutText();
  KR_Frame::cleanStats();
}

TEST_F(SVFramePathTest, TheSeenGhostChangesOnlyWhenTheGhostInViewDoes) {
  Scene scene;
  const double bearingA = std::numbers::pi;
  const double bearingB = std::numbers::pi * 3 / 2;
  const double neither = std::numbers::pi / 4;
  const auto a = scene.addGhost(bearingA);
  const auto b = scene.addGhost(bearingB);
  struct Step {
    double lookAt;
    std::shared_ptr<SVGhost> seen;
    bool changed;
  };
  const Step steps[] = {
      {neither, nullptr, false}, {neither, nullptr, false}, {bearingA, a, true},
      {bearingA, a, false},      {bearingB, b, true},       {bearingB, b, false},
      {neither, nullptr, true},  {bearingA, a, true},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    scene.lookAt(steps[i].lookAt);
    const auto answer = run(scene, room(kPreset));
    EXPECT_EQ(answer.sight.ghost, steps[i].seen);
    EXPECT_EQ(answer.sight.changed, steps[i].changed);
    EXPECT_EQ(scene.path.ghostInfo(), steps[i].seen);
  }
}

TEST_F(SVFramePathTest, AFrameArrivingWhileAnotherIsAdmittedIsDropped) {
  Scene scene;
  std::latch admitted(1);
  std::latch triedMeanwhile(1);
  bool firstAdmitted = false;
  std::jthread first([&] {
    auto frame = scene.path.admit();
    firstAdmitted = frame.has_value();
    admitted.count_down();
    triedMeanwhile.wait();
  });
  admitted.wait();
  EXPECT_FALSE(scene.path.admit());
  triedMeanwhile.count_down();
  first.join();
  EXPECT_TRUE(firstAdmitted);
  // Gone, the first frame lets the next one in.
  EXPECT_TRUE(scene.path.admit());
}

TEST_F(SVFramePathTest, AShownPictureIsNotChangedByLaterFrames) {
  Scene scene;
  scene.addGhost(std::numbers::pi);
  const auto first = run(scene, room(kPreset));
  ASSERT_TRUE(first.sight.ghost);
  const cv::Mat kept = first.shown->pixels().clone();
  // More frames than the chain keeps pictures for, each one different.
  for (int lamp = 1; lamp <= 5; ++lamp) {
    if (lamp == 3) scene.lookAt(0);
    const auto later = run(scene, room(kPreset, lamp));
    ASSERT_TRUE(later.shown);
    EXPECT_GT(cv::norm(later.shown->pixels(), kept, cv::NORM_INF), 0.0);
  }
  EXPECT_EQ(cv::norm(first.shown->pixels(), kept, cv::NORM_INF), 0.0);
}

TEST_F(SVFramePathTest, APictureFirstLookedAtAfterLaterFramesIsTheOneItsFrameMakes) {
  // The same frames twice: every picture made at once, or each left until all frames are past.
  std::vector<cv::Mat> atOnce, late;
  for (const bool lookAtOnce : {true, false}) {
    platform::Random::seed(7);  // the same ghost both times
    Scene scene;
    scene.addGhost(std::numbers::pi);
    std::vector<std::shared_ptr<const SVFramePicture>> pictures;
    for (int lamp = 0; lamp < 5; ++lamp) {
      if (lamp == 3) scene.lookAt(0);
      pictures.push_back(run(scene, room(kPreset, lamp), lookAtOnce).picture);
    }
    for (const auto& picture : pictures) {
      (lookAtOnce ? atOnce : late).push_back(picture->image()->pixels());
      // Made once: the same picture however often it is asked for.
      EXPECT_EQ(picture->image(), picture->image());
    }
  }
  ASSERT_EQ(late.size(), atOnce.size());
  for (std::size_t i = 0; i < late.size(); ++i) {
    EXPECT_EQ(cv::norm(late[i], atOnce[i], cv::NORM_INF), 0.0) << "frame " << i;
  }
  EXPECT_GT(cv::norm(late[0], late[1], cv::NORM_INF), 0.0);
}

TEST_F(SVFramePathTest, ABufferWithoutAPictureEndsItsFrameAndLeavesTheSeenGhost) {
  Scene scene;
  const auto ghost = scene.addGhost(std::numbers::pi);
  ASSERT_EQ(run(scene, room(kPreset)).sight.ghost, ghost);
  const auto sound = CaptureSampleBuffer::audio(
      platform::AudioStreamDescription::linearPcm(44100, 1, 16, false), {0, 0}, 1, 0);
  scene.lookAt(0);
  {
    auto frame = scene.path.admit();
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->begin(*sound));
  }
  EXPECT_EQ(scene.path.ghostInfo(), ghost);
  EXPECT_EQ(run(scene, room(kPreset)).sight.ghost, nullptr);
}

}  // namespace
