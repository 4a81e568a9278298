#include <flite/flite.h>
#include <gtest/gtest.h>

#include "speech/FliteErrorGuard.h"
#include "speech/FliteTTS.h"

namespace {

using speech::FliteErrorGuard;

TEST(FliteErrorGuardTest, AFliteErrorReturnsToTheCallerInsteadOfEndingTheProcess) {
  FliteTTS engine;  // readies flite
  // Reading an integer from no value is one of flite's fatal errors.
  EXPECT_FALSE(FliteErrorGuard::run([](void*) { val_int(nullptr); }, nullptr));

  int calls = 0;
  EXPECT_TRUE(FliteErrorGuard::run([](void* count) { ++*static_cast<int*>(count); }, &calls));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(cst_errjmp, nullptr);
}

}  // namespace
