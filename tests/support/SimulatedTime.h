#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/exec/Executor.h"
#include "platform/exec/SimulatedExecutor.h"

namespace testing_support {

// Runs a test on virtual time: the simulated executor is installed for the test's duration.
class SimulatedTimeTest : public ::testing::Test {
 protected:
  SimulatedTimeTest()
      : executor_(std::make_shared<platform::SimulatedExecutor>()), installed_(executor_) {}

  platform::SimulatedExecutor& executor() { return *executor_; }
  void runUntil(double t) { executor_->runUntil(t); }
  void runFor(double seconds) { executor_->runFor(seconds); }
  double now() const { return executor_->now(); }

 private:
  std::shared_ptr<platform::SimulatedExecutor> executor_;
  platform::ScopedExecutor installed_;
};

}  // namespace testing_support
