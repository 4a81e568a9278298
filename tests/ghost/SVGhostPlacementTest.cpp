/*
 * Checks where a ghost appears in the picture and on the radar for a given tilt and heading. The
 * tests put a ghost somewhere with placeAt, feed one orientation sample through setPose, then read
 * the record back with currentPos, in that order so that the sample is worked out for the new
 * placement. Expected values come from simple poses worked by hand and from independentPlacement,
 * which redoes the geometry without calling SVGhost. A last test reads the record on one thread
 * while another rewrites it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <mutex>
#include <numbers>
#include <thread>

#include "ghost/SVGhost.h"
#include "platform/ui/View.h"
#include "support/SimulatedTime.h"

namespace {

using std::numbers::pi;

// One sample for each sensor queue, with the mutex setGravX is given alongside them. The mutex
// makes the struct impossible to copy or move, so it is passed on member by member.
struct Orientation {
  std::deque<double> gx, gy, gz, heading;
  std::mutex lock;

  Orientation(double x, double z, double h) : gx{x}, gy{0}, gz{z}, heading{h} {}
};

class SVGhostPlacementTest : public testing_support::SimulatedTimeTest {
 protected:
  SVGhostPlacementTest() { ghost_ = std::make_shared<SVGhost>(); }

  void placeAt(double dist, double angle, double hauteur) {
    ghost_->setDist(dist);
    ghost_->setAngle(angle);
    ghost_->setHauteur(hauteur);
  }
  // The sample lives only for this call, so the ghost must not hold on to the queues or the lock
  // afterwards.
  void setPose(double gx, double gz, double heading) {
    Orientation o(gx, gz, heading);
    ghost_->setGravX(o.gx, o.gy, o.gz, o.heading, o.lock);
  }

  std::shared_ptr<SVGhost> ghost_;
};

TEST_F(SVGhostPlacementTest, UprightFacingSouthSeesTheGhostBehindTheStartBearing) {
  placeAt(5, pi, 0);
  setPose(0, 0, 180);
  SVGhostPosition pos = ghost_->currentPos();
  EXPECT_FALSE(pos.isOut);
  EXPECT_NEAR(pos.angle, 0, 1e-12);
  EXPECT_NEAR(pos.x, 0, 1e-9);
  EXPECT_NEAR(pos.y, 0, 1e-9);
  EXPECT_NEAR(pos.dist, 5, 1e-12);

  placeAt(5, 0, 0);
  setPose(0, 0, 180);
  pos = ghost_->currentPos();
  EXPECT_TRUE(pos.isOut);
  // A ghost right behind lies on the seam between -pi and pi, where rounding picks the sign, so
  // only the size is compared.
  EXPECT_NEAR(std::abs(pos.angle), pi, 1e-12);
  EXPECT_NEAR(pos.x, 0, 1e-9) << "x and y keep their last in-view values";
}

TEST_F(SVGhostPlacementTest, TheEdgesOfTheFieldOfViewAreOutside) {
  // Upright at heading 180 a bearing of pi + b lands at e = b; pi / 4 comes out exactly.
  placeAt(5, pi + pi / 4, 0);
  setPose(0, 0, 180);
  ASSERT_EQ(ghost_->currentPos().angle, pi / 4);
  EXPECT_TRUE(ghost_->currentPos().isOut);
  // A hair on either side of both edges: pi / 4 is about 0.785398, so 1.0001 times it is outside
  // and 0.9999 times it inside.
  for (double edge : {pi / 4, -pi / 4}) {
    placeAt(5, pi + edge * 1.0001, 0);
    setPose(0, 0, 180);
    EXPECT_TRUE(ghost_->currentPos().isOut) << edge;
    placeAt(5, pi + edge * 0.9999, 0);
    setPose(0, 0, 180);
    EXPECT_FALSE(ghost_->currentPos().isOut) << edge;
  }
}

// The same geometry by another route: the three rotations applied one after the other to the
// vector, and the bearing from atan2.
SVGhostPosition independentPlacement(double gx, double gz, double heading, double dist,
                                     double angle, double hauteur) {
  const double a = std::asin(gx);
  const double b = std::asin(gz);
  const double h = heading - 180;
  // At exactly 180 the sign is 0 and the tilt a drops out of g: the case with gx 0.9 and heading
  // 180 gets g = -pi / 2, while heading 200 gives pi / 9 - a - pi / 2.
  const double s = h > 0 ? 1 : (h < 0 ? -1 : 0);
  const double g = h * pi / 180 - s * a - pi / 2;
  double x = dist * std::cos(angle), y = dist * std::sin(angle), z = hauteur;
  auto turn = [](double& u, double& v, double t) {
    const double nu = u * std::cos(t) - v * std::sin(t);
    v = u * std::sin(t) + v * std::cos(t);
    u = nu;
  };
  turn(x, y, g);  // about z
  turn(z, x, a);  // about y
  turn(y, z, b);  // about x
  SVGhostPosition out;
  double e0 = std::atan2(y, x);
  // Moves the cut of atan2 so that e0 - pi / 2 stays within -pi to pi: a bearing of -3 becomes
  // 3.283 and gives 1.712 instead of -4.571.
  if (e0 < -pi / 2) e0 += 2 * pi;
  out.angle = e0 - pi / 2;
  out.dist = std::sqrt(x * x + y * y + z * z);
  out.hauteur = z;
  // Written as a negated less-than so that pi / 4 itself, and a NaN, count as outside.
  out.isOut = !(std::abs(out.angle) < pi / 4);
  if (!out.isOut) {
    const double f = 65 / std::tan(2 / out.dist) * 180 / pi;
    out.x = -f * 0.035 * out.dist * std::sin(out.angle) / (out.dist * std::cos(out.angle) - 0.035);
    out.y = f * 0.035 * z / (out.dist - 0.035);
  }
  return out;
}

TEST_F(SVGhostPlacementTest, PosesMatchAnIndependentComputation) {
  struct Case {
    double gx, gz, heading, dist, angle, hauteur;
  };
  const Case cases[] = {
      {0.0, 0.0, 180.0, 5.0, pi + 0.2, 0.0}, {0.1, -0.2, 200.0, 7.0, 3.0, 0.5},
      {-0.3, 0.25, 90.0, 3.0, 5.0, -1.0},    {0.5, 0.1, 359.5, 12.0, 0.3, 0.0},
      {-0.05, -0.6, 0.0, 2.0, 3.0, 2.0},     {0.9, 0.3, 180.0, 9.0, 3.0, 0.0},
      {0.0, 0.0, 270.0, 6.0, 4.0, 0.3},      {-0.7, 0.0, 45.0, 4.0, 3.0, -0.2},
  };
  int inView = 0;
  for (const Case& c : cases) {
    placeAt(c.dist, c.angle, c.hauteur);
    setPose(c.gx, c.gz, c.heading);
    const SVGhostPosition got = ghost_->currentPos();
    const SVGhostPosition want =
        independentPlacement(c.gx, c.gz, c.heading, c.dist, c.angle, c.hauteur);
    SCOPED_TRACE(testing::Message() << c.gx << " " << c.gz << " " << c.heading << " " << c.angle);
    EXPECT_EQ(got.isOut, want.isOut);
    EXPECT_NEAR(got.angle, want.angle, 1e-9);
    EXPECT_NEAR(got.dist, want.dist, 1e-9);
    EXPECT_NEAR(got.hauteur, want.hauteur, 1e-9);
    if (!want.isOut) {
      ++inView;
      EXPECT_NEAR(got.x, want.x, 1e-6);
      EXPECT_NEAR(got.y, want.y, 1e-6);
    }
  }
  EXPECT_GE(inView, 4) << "the table should exercise the picture offsets";
}

TEST_F(SVGhostPlacementTest, NothingChangesWithoutExactlyOneSampleOrWithBadOnes) {
  placeAt(5, pi + 0.1, 0);
  setPose(0, 0, 180);
  const SVGhostPosition before = ghost_->currentPos();

  // Tilt 0.2 and heading 90 differ from the first pose, so a sample taken by mistake would move
  // the ghost and show up below.
  Orientation noHeading(0.2, 0, 90);
  noHeading.heading.clear();
  ghost_->setGravX(noHeading.gx, noHeading.gy, noHeading.gz, noHeading.heading, noHeading.lock);
  Orientation twoGravity(0.2, 0, 90);
  twoGravity.gx.push_back(0.3);
  ghost_->setGravX(twoGravity.gx, twoGravity.gy, twoGravity.gz, twoGravity.heading,
                   twoGravity.lock);
  setPose(0, 0, std::nan(""));
  const SVGhostPosition after = ghost_->currentPos();
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.angle, before.angle);
  EXPECT_EQ(after.dist, before.dist);

  // Gravity slightly beyond 1 g is read as 1 g, not as a non-number.
  setPose(1.0000001, -1.2, 180);
  const SVGhostPosition beyond = ghost_->currentPos();
  // std::asin has no result beyond 1, so the overshooting sample must land exactly where the
  // sample at the limit does.
  setPose(1.0, -1.0, 180);
  const SVGhostPosition limit = ghost_->currentPos();
  EXPECT_TRUE(std::isfinite(beyond.angle));
  EXPECT_EQ(beyond.angle, limit.angle);
  EXPECT_EQ(beyond.hauteur, limit.hauteur);

  setPose(0, 0, 180);
  EXPECT_EQ(ghost_->currentPos().x, before.x) << "later frames are not poisoned";
}

TEST_F(SVGhostPlacementTest, RadarDotCirclesTheRadarAndTellsTheSide) {
  // The radar's centre is (100 + 80 / 2, 200 + 60 / 2) = (140, 230).
  auto radar = std::make_shared<platform::View>(platform::Rect(100, 200, 80, 60));
  auto dot = std::make_shared<platform::View>(platform::Rect(0, 0, 10, 10));
  ghost_->setImgPoint(dot);

  placeAt(5, pi, 0);  // straight ahead, 5 away: the dot sits above the centre
  setPose(0, 0, 180);
  EXPECT_EQ(ghost_->setPosition(*radar), 1);
  EXPECT_NEAR(dot->center().x, 140, 1e-4);
  EXPECT_NEAR(dot->center().y, 230 - 5 * 60 * 2.5 / 60, 1e-4);

  placeAt(5, pi + 0.3, 0);  // e = 0.3 > 0
  setPose(0, 0, 180);
  EXPECT_EQ(ghost_->setPosition(*radar), -1);
  // The horizontal radius uses the radar's width and the vertical one its height: 16.67 and 12.5
  // here, which puts the dot near (135.07, 218.06).
  EXPECT_NEAR(dot->center().x, 140 + 5 * 80 * 2.5 / 60 * std::cos(-pi / 2 - 0.3), 1e-4);
  EXPECT_NEAR(dot->center().y, 230 + 5 * 60 * 2.5 / 60 * std::sin(-pi / 2 - 0.3), 1e-4);

  placeAt(0, 0, 0);  // on the viewer: the centre of the radar
  setPose(0, 0, 180);
  EXPECT_EQ(ghost_->setPosition(*radar), 1);
  EXPECT_EQ(dot->center(), (platform::Point{140, 230}));

  ghost_->setImgPoint(nullptr);
  EXPECT_EQ(ghost_->setPosition(*radar), 1) << "a ghost without a dot still answers its side";
}

TEST(SVGhostPositionConcurrencyTest, MainThreadReadsWholeRecordsWhileTheQueueRewritesThem) {
  auto ghost = std::make_shared<SVGhost>();
  ghost->setDist(5);
  ghost->setAngle(pi + 0.1);
  // The locks go with the sample queues and are not passed to currentPos, so they do not keep the
  // reader from seeing a half-written record.
  Orientation left(0, 0, 180), right(0.3, 0.2, 200);
  ghost->setGravX(left.gx, left.gy, left.gz, left.heading, left.lock);
  const SVGhostPosition a = ghost->currentPos();
  ghost->setGravX(right.gx, right.gy, right.gz, right.heading, right.lock);
  const SVGhostPosition b = ghost->currentPos();
  ASSERT_NE(a.x, b.x);

  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 20000; ++i) {
      Orientation& o = i % 2 ? left : right;
      ghost->setGravX(o.gx, o.gy, o.gz, o.heading, o.lock);
    }
    done = true;
  });
  int torn = 0;
  while (!done) {
    const SVGhostPosition p = ghost->currentPos();
    // Exact comparison works because the same sample and placement give the same doubles; a record
    // mixing fields of a and b matches neither.
    const bool isA = p.x == a.x && p.y == a.y && p.dist == a.dist && p.angle == a.angle;
    const bool isB = p.x == b.x && p.y == b.y && p.dist == b.dist && p.angle == b.angle;
    if (!isA && !isB) ++torn;
  }
  writer.join();
  EXPECT_EQ(torn, 0);
}

}  // namespace
