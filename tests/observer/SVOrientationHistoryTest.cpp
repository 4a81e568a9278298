/*
 * Checks that the history keeps just the newest heading and the newest gravity vector, and that it
 * places a ghost only once it holds both. The table-driven tests feed sample sequences through
 * record(), then compare latest() or the ghost that place() moved with the expected result. For
 * placement the reference is a twin ghost positioned directly from the latest samples. The last
 * test runs two writer threads against one reader and looks for gravity vectors put together from
 * two samples.
 */
#include <gtest/gtest.h>

#include <deque>
#include <latch>
#include <mutex>
#include <numbers>
#include <optional>
#include <thread>
#include <vector>

#include "ghost/SVGhost.h"
#include "observer/SVOrientationHistory.h"
#include "support/SimulatedTime.h"

namespace {

using platform::GravityVector;

// One sensor delivery: a heading or a gravity sample.
struct Sample {
  // The helpers below fill exactly one of the two fields and leave the other empty, so a vector of
  // samples spells out an arrival order.
  std::optional<double> heading;
  std::optional<GravityVector> gravity;
};

Sample heading(double degrees) { return {degrees, std::nullopt}; }
Sample gravity(double x, double y, double z) { return {std::nullopt, GravityVector{x, y, z}}; }

void record(SVOrientationHistory& history, const std::vector<Sample>& samples) {
  for (const Sample& s : samples) {
    if (s.heading) history.recordHeading(*s.heading);
    if (s.gravity) history.recordGravity(*s.gravity);
  }
}

// EXPECT_DOUBLE_EQ tolerates a few units in the last place, while isOut has to match exactly.
void expectSamePosition(const SVGhostPosition& a, const SVGhostPosition& b) {
  EXPECT_EQ(a.isOut, b.isOut);
  EXPECT_DOUBLE_EQ(a.x, b.x);
  EXPECT_DOUBLE_EQ(a.y, b.y);
  EXPECT_DOUBLE_EQ(a.dist, b.dist);
  EXPECT_DOUBLE_EQ(a.angle, b.angle);
  EXPECT_DOUBLE_EQ(a.hauteur, b.hauteur);
}

// Ghosts are made on virtual time: their birth reads the clock.
class SVOrientationHistoryTest : public testing_support::SimulatedTimeTest {
 protected:
  // 5 units away, straight ahead when the device faces heading 180 upright.
  static std::shared_ptr<SVGhost> ghostAtHeading180() {
    // The angle is in radians, so pi corresponds to heading 180.
    auto ghost = std::make_shared<SVGhost>();
    ghost->setDist(5);
    ghost->setAngle(std::numbers::pi);
    ghost->setHauteur(0.5);
    return ghost;
  }
};

TEST_F(SVOrientationHistoryTest, KeepsTheLatestSampleOfEachAndGravityAsAWhole) {
  struct Case {
    const char* name;
    std::vector<Sample> samples;
    std::optional<double> heading;
    std::optional<GravityVector> gravity;
  };
  // The interleaved row mixes both kinds: its last heading is 270 and its last gravity is (0.5,
  // -0.5, 0), whatever came between them.
  const Case cases[] = {
      {"nothing yet", {}, std::nullopt, std::nullopt},
      {"headings only", {heading(10), heading(20), heading(30)}, 30.0, std::nullopt},
      {"gravity only",
       {gravity(0.1, -0.9, 0.2), gravity(-0.3, -0.8, 0.4)},
       std::nullopt,
       GravityVector{-0.3, -0.8, 0.4}},
      {"interleaved",
       {heading(90), gravity(0, -1, 0), heading(180), gravity(0.5, -0.5, 0), heading(270)},
       270.0,
       GravityVector{0.5, -0.5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SVOrientationHistory history;
    record(history, c.samples);
    const auto latest = history.latest();
    EXPECT_EQ(latest.heading, c.heading);
    // Asserted rather than expected, because the lines below dereference both optionals. A failure
    // here ends the whole test, including the remaining rows.
    ASSERT_EQ(latest.gravity.has_value(), c.gravity.has_value());
    if (c.gravity) {
      EXPECT_EQ(latest.gravity->x, c.gravity->x);
      EXPECT_EQ(latest.gravity->y, c.gravity->y);
      EXPECT_EQ(latest.gravity->z, c.gravity->z);
    }
  }
}

TEST_F(SVOrientationHistoryTest, AGhostIsPlacedFromTheLatestSamplesOnceBothHaveCome) {
  struct Case {
    const char* name;
    std::vector<Sample> samples;
    bool placed;
    bool inView;
  };
  // Order matters only within one kind of sample. In "turned away since" the heading goes from 180
  // to 0, half a turn from the ghost, so it is placed but out of view.
  const Case cases[] = {
      {"no sample", {}, false, false},
      {"heading without gravity", {heading(180)}, false, false},
      {"gravity without heading", {gravity(0, -1, 0)}, false, false},
      {"facing it", {gravity(0, -1, 0), heading(180)}, true, true},
      {"turned away since", {heading(180), gravity(0, -1, 0), heading(0)}, true, false},
      {"turned back since", {heading(0), gravity(0, -1, 0), heading(180)}, true, true},
      {"tilted since", {heading(180), gravity(0, -1, 0), gravity(0.2, -0.9, 0.3)}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SVOrientationHistory history;
    record(history, c.samples);
    auto ghost = ghostAtHeading180();
    const SVGhostPosition before = ghost->currentPos();
    history.place(*ghost);

    // The same ghost placed from the latest samples alone, or left where it was.
    auto twin = ghostAtHeading180();
    const auto latest = history.latest();
    if (c.placed) {
      ASSERT_TRUE(latest.heading && latest.gravity);
      // setGravX takes whole series of samples, so one-element deques stand for a history that
      // holds nothing but the latest values.
      std::deque<double> gx{latest.gravity->x}, gy{latest.gravity->y}, gz{latest.gravity->z},
          h{*latest.heading};
      std::mutex lock;
      twin->setGravX(gx, gy, gz, h, lock);
      // Without this, a place() that did nothing could still match a twin that had not moved
      // either.
      EXPECT_NE(ghost->currentPos().dist, before.dist);
    }
    expectSamePosition(ghost->currentPos(), twin->currentPos());
    // Visibility is checked only after a placement; before one, isOut does not reflect the
    // samples.
    if (c.placed) {
      EXPECT_EQ(!ghost->currentPos().isOut, c.inView);
    }
  }
}

// Sensors write from their own threads while the frame path and the life tick read: meant for
// ThreadSanitizer, and a reader must never see the components of two gravity samples mixed.
TEST_F(SVOrientationHistoryTest, ConcurrentWritersAndAReaderSeeWholeSamples) {
  constexpr int kRounds = 2000;
  SVOrientationHistory history;
  auto ghost = ghostAtHeading180();
  // Every gravity sample written has y = -x and z = x / 2.
  auto gravityOfRound = [](int i) {
    // x cycles through 0.00 to 0.99. Negating and halving a double are exact here, so the reader
    // can test the relations with plain equality.
    const double x = (i % 100) / 100.0;
    return GravityVector{x, -x, x / 2};
  };

  // Each of the three threads waits here until all have arrived, so that their loops overlap as
  // much as possible.
  std::latch start(3);
  // A plain int is enough: only the reader thread changes it, and the jthreads join at the end of
  // the inner scope, before it is read.
  int mixedSamples = 0;
  {
    std::jthread headings([&] {
      start.arrive_and_wait();
      for (int i = 0; i < kRounds; ++i) history.recordHeading(i % 360);
    });
    std::jthread gravities([&] {
      start.arrive_and_wait();
      for (int i = 0; i < kRounds; ++i) history.recordGravity(gravityOfRound(i));
    });
    std::jthread reader([&] {
      start.arrive_and_wait();
      for (int i = 0; i < kRounds; ++i) {
        const auto latest = history.latest();
        if (latest.gravity && (latest.gravity->y != -latest.gravity->x ||
                               latest.gravity->z != latest.gravity->x / 2)) {
          ++mixedSamples;
        }
        history.place(*ghost);
      }
    });
  }
  EXPECT_EQ(mixedSamples, 0);
  const auto latest = history.latest();
  // With 2000 rounds the last index is 1999, so the heading is 1999 % 360 = 199 and the gravity x
  // below is 0.99.
  EXPECT_EQ(latest.heading, (kRounds - 1) % 360);
  ASSERT_TRUE(latest.gravity);
  EXPECT_EQ(latest.gravity->x, gravityOfRound(kRounds - 1).x);
}

}  // namespace
