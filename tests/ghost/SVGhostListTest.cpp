/*
 * Pins down when SVGhostList lets ghosts be born and die. The clock moves only by runUntil() and
 * ScopedRandomScript fixes the random draws, so dates can be compared exactly. The tests call
 * vie() for births and checkLive() for deaths; both move nextPop(), the date from which the next
 * birth is possible. The Poisson draw is tested by itself at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ghost/SVGhostList.h"
#include "platform/exec/Random.h"
#include "support/SimulatedTime.h"

namespace {

using platform::Random;
using platform::ScopedRandomScript;

// Records each death together with what the population looked like at the time.
class RecordingObserver : public SVGhostListObserver {
 public:
  explicit RecordingObserver(const SVGhostList& list) : list_(list) {}
  void ghostDied(const std::shared_ptr<SVGhost>& ghost) override {
    const auto& ghosts = list_.aList();
    // Looks while the list is still announcing, so true shows that a ghost is removed only after
    // its observer was told.
    stillListed.push_back(std::find(ghosts.begin(), ghosts.end(), ghost) != ghosts.end());
    died.push_back(ghost);
  }
  std::vector<std::shared_ptr<SVGhost>> died;
  std::vector<bool> stillListed;

 private:
  // Only a reference, so the list must outlive every call to this observer.
  const SVGhostList& list_;
};

class SVGhostListTest : public testing_support::SimulatedTimeTest {
 protected:
  // A ghost that dies at `death`.
  static std::shared_ptr<SVGhost> ghostDyingAt(double death) {
    auto ghost = std::make_shared<SVGhost>();
    ghost->setDeathDate(death);
    return ghost;
  }
};

TEST_F(SVGhostListTest, FirstBirthComesExactlyFourSecondsAfterTheInitialDelay) {
  runUntil(20);
  // Has to stand before the list, whose constructor makes the draw.
  ScopedRandomScript script({Random::kMax / 2});
  SVGhostList list;
  EXPECT_EQ(script.remaining(), 0u) << "the initial delay consumes one draw";
  EXPECT_EQ(list.nextPop(), 24.0);

  runUntil(23.999);
  EXPECT_EQ(list.vie(), nullptr);
  EXPECT_EQ(list.nextPop(), 24.0);

  runUntil(24);
  const auto born = list.vie();
  ASSERT_NE(born, nullptr);
  ASSERT_EQ(list.aList().size(), 1u);
  EXPECT_EQ(list.aList()[0], born);
  // The script is used up by now, so only the range is checked: 24 + 10 to 24 + 15.
  EXPECT_GE(list.nextPop(), 34.0);
  EXPECT_LE(list.nextPop(), 39.0);
}

TEST_F(SVGhostListTest, BirthsHappenOnlyIntoAnEmptySceneAndArePutOff) {
  SVGhostList list;
  list.addGhost(ghostDyingAt(1000));
  // Past the first date of 4, so a birth is due and only the listed ghost prevents it.
  runUntil(5);
  ScopedRandomScript script({Random::kMax});
  EXPECT_EQ(list.vie(), nullptr);
  EXPECT_EQ(list.aList().size(), 1u);
  // Putting the birth off costs a draw too: 5 + 10 + 5 x 1 = 20.
  EXPECT_EQ(list.nextPop(), 20.0);
}

TEST_F(SVGhostListTest, DeadGhostsAreAnnouncedInOrderThenRemoved) {
  SVGhostList list;
  auto observer = std::make_shared<RecordingObserver>(list);
  list.setObserver(observer);
  const auto first = ghostDyingAt(30);
  const auto survivor = ghostDyingAt(31);
  const auto second = ghostDyingAt(29);
  list.addGhost(first);
  list.addGhost(survivor);
  list.addGhost(second);

  // A ghost is dead once the clock reaches its date, so 30 counts and 31 does not. The
  // announcements follow the order of adding, not the dates: 30 comes before 29.
  runUntil(30);
  // The first death sets the next birth to 30 + 10 = 40, the second replaces that with 30 + 15 =
  // 45.
  ScopedRandomScript script({0, Random::kMax});
  list.checkLive();
  EXPECT_EQ(script.remaining(), 0u) << "one draw per death";
  EXPECT_EQ(observer->died, (std::vector<std::shared_ptr<SVGhost>>{first, second}));
  EXPECT_EQ(observer->stillListed, (std::vector<bool>{true, true}));
  EXPECT_EQ(list.aList(), (std::vector<std::shared_ptr<SVGhost>>{survivor}));
  EXPECT_EQ(list.nextPop(), 45.0) << "the last death's delay counts: 10 + 5 x 1";

  list.checkLive();
  EXPECT_EQ(observer->died.size(), 2u) << "each ghost is announced once";
}

TEST_F(SVGhostListTest, NextBirthFollowsTheDeathCheckByTenToFifteenSeconds) {
  SVGhostList list;
  // The first birth is due at 4 whatever the constructor drew, so no script is needed.
  runUntil(4);
  const auto ghost = list.vie();
  ASSERT_NE(ghost, nullptr);
  runUntil(ghost->deathDate());
  list.checkLive();
  EXPECT_TRUE(list.aList().empty());
  EXPECT_GE(list.nextPop(), ghost->deathDate() + 10);
  EXPECT_LE(list.nextPop(), ghost->deathDate() + 15);
  runUntil(list.nextPop());
  EXPECT_NE(list.vie(), nullptr);
}

TEST_F(SVGhostListTest, AGoneObserverIsNotCalledAndTheGhostIsStillRemoved) {
  SVGhostList list;
  {
    // The list does not keep its observer alive: the end of this block destroys it, and observer()
    // then answers null.
    auto observer = std::make_shared<RecordingObserver>(list);
    list.setObserver(observer);
  }
  EXPECT_EQ(list.observer(), nullptr);
  list.addGhost(ghostDyingAt(1));
  runUntil(1);
  list.checkLive();
  EXPECT_TRUE(list.aList().empty());
}

TEST(SVGhostListPoissonTest, CountsDrawsUntilTheSumOfLogsPassesLambda) {
  {
    ScopedRandomScript script({5});
    EXPECT_EQ(SVGhostList::poissrnd(-0.5), -1.0);
    EXPECT_EQ(script.remaining(), 1u) << "a negative mean draws nothing";
  }
  {
    // The first step, about -0.69, already passes a mean of zero, so nothing is counted.
    ScopedRandomScript script({Random::kMax / 2});
    EXPECT_EQ(SVGhostList::poissrnd(0.0), 0.0);
  }
  {
    // ln(1 - u) = -0.105 for u = 0.1: 1.0 needs ten such steps to drop below zero.
    std::vector<int> draws(10, static_cast<int>(0.1 * Random::kMax));
    // Nine steps add up to 0.948 and the tenth reaches 1.054. The draw that passes the mean is not
    // counted, hence 9.
    ScopedRandomScript script(draws);
    EXPECT_EQ(SVGhostList::poissrnd(1.0), 9.0);
    EXPECT_EQ(script.remaining(), 0u);
  }
  {
    // A draw of exactly 1 is taken as 0.9999999: a finite step of about -16.1.
    ScopedRandomScript script({Random::kMax});
    EXPECT_EQ(SVGhostList::poissrnd(16.0), 0.0);
  }
}

TEST(SVGhostListPoissonTest, MeanOfManyDrawsIsLambda) {
  Random::seed(99);
  double sum = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) sum += SVGhostList::poissrnd(3.0);
  // The standard error is sqrt(3 / 20000) = 0.012, so the tolerance is about four times that; the
  // fixed seed makes the result repeat.
  EXPECT_NEAR(sum / n, 3.0, 0.05);
}

}  // namespace
