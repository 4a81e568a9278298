/*
 * Checks that a seed repeats its draws and that a script supplies the values behind next, uniform
 * and below in turn.
 */
#include <gtest/gtest.h>

#include "platform/exec/Random.h"

namespace {

using platform::Random;

TEST(RandomTest, DrawsFollowTheCGeneratorAndTheScript) {
  Random::seed(7);
  const int a = Random::next();
  const int b = Random::next();
  Random::seed(7);
  EXPECT_EQ(Random::next(), a);
  EXPECT_EQ(Random::next(), b);

  platform::ScopedRandomScript script({0, Random::kMax, 17, 17});
  EXPECT_EQ(Random::uniform(), 0.0);
  EXPECT_EQ(Random::uniform(), 1.0);
  // The scripted 17 becomes 17 % 5 = 2.
  EXPECT_EQ(Random::below(5), 2);
  EXPECT_EQ(script.remaining(), 1u);
  EXPECT_EQ(Random::next(), 17);
  EXPECT_EQ(script.remaining(), 0u);
}

}  // namespace
