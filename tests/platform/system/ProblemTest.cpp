#include <gtest/gtest.h>

#include <type_traits>

#include "platform/system/Problem.h"

namespace {

using platform::Problem;

// A test of a problem names the way it reads: neither an implicit nor an explicit bool.
static_assert(!std::is_constructible_v<bool, Problem>);

TEST(ProblemTest, FailedOnlyWhenMadeWithAMessageEvenAnEmptyOne) {
  const Problem none = Problem::none();
  EXPECT_TRUE(none.ok());
  EXPECT_FALSE(none.failed());
  EXPECT_EQ(none.message(), "");

  const Problem busy("busy with another program");
  EXPECT_TRUE(busy.failed());
  EXPECT_FALSE(busy.ok());
  EXPECT_EQ(busy.message(), "busy with another program");

  // A reason that says nothing is still a failure.
  EXPECT_TRUE(Problem("").failed());
}

}  // namespace
