#pragma once

#include <gtest/gtest.h>

#include "platform/system/Problem.h"

namespace testing_support {

// ASSERT_TRUE(succeeded(camera.open())): a failure says what the problem was.
inline ::testing::AssertionResult succeeded(const platform::Problem& problem) {
  if (problem.ok()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << problem.message();
}

}  // namespace testing_support
