/*
 * Checks animated values by asking for them at chosen times instead of waiting. Bare
 * LayerAnimation objects are given times written out in the test; the View test starts its
 * animations on the fixture's simulated clock and asks for times from now() on.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "platform/ui/LayerAnimation.h"
#include "platform/ui/View.h"
#include "support/SimulatedTime.h"

namespace {

using platform::LayerAnimation;

TEST(LayerAnimationTest, PresentedValuesArePureFunctionsOfTime) {
  const float twoPi = static_cast<float>(2 * std::numbers::pi);
  LayerAnimation spin{"transform.rotation",           0.0,   twoPi, 5.5,
                      LayerAnimation::kRepeatForever, false, 10};
  // 2.75 s is half of the 5.5 s turn, so the angle is pi, and a thousand whole turns later it must
  // be pi again.
  EXPECT_NEAR(*spin.presentedValue(10 + 2.75, 0), std::numbers::pi, 1e-6);
  EXPECT_NEAR(*spin.presentedValue(10 + 5.5 * 1000 + 2.75, 0), std::numbers::pi, 1e-6);
  EXPECT_EQ(spin.presentedValue(9, 0), std::nullopt);

  LayerAnimation pulse{"transform", std::nullopt, 1.25, 0.5, 3.4028235e38f, true, 0};
  // With no start value the pulse begins at the layer's own 1.0. It reaches 1.25 at 0.5 s and is
  // back at 1.0 s; a quarter second in it is halfway, 1.125.
  EXPECT_DOUBLE_EQ(*pulse.presentedValue(0.5, 1.0), 1.25);
  EXPECT_DOUBLE_EQ(*pulse.presentedValue(1.0, 1.0), 1.0);
  EXPECT_DOUBLE_EQ(*pulse.presentedValue(0.25, 1.0), 1.125);

  LayerAnimation needle{"transform.rotation", -0.1, 0.1, 1.0, 1, false, 0};
  EXPECT_DOUBLE_EQ(*needle.presentedValue(0.5, 0), 0.0);
  EXPECT_EQ(needle.presentedValue(1.0, 0), std::nullopt);  // over: the layer's own value again
}

class ViewAnimationTest : public testing_support::SimulatedTimeTest {};

TEST_F(ViewAnimationTest, AnimationUnderAKeyInUseReplacesTheRunningOne) {
  auto view = std::make_shared<platform::View>(platform::Rect(0, 0, 10, 10));
  view->addAnimation("Spin", {"transform.rotation", 0.0, 1.0, 1.0, 1, false, 0});
  runFor(0.5);
  view->addAnimation("Spin", {"transform.rotation", 0.0, 2.0, 1.0, 1, false, 0});
  // The new animation starts from 0 at now(); the replaced one would have given 0.5 here.
  EXPECT_FLOAT_EQ(view->presentedRotation(now()), 0.0f);
  EXPECT_FLOAT_EQ(view->presentedRotation(now() + 0.5), 1.0f);
  EXPECT_FLOAT_EQ(view->presentedRotation(now() + 2), 0.0f);
  EXPECT_FLOAT_EQ(view->presentedScale(now()), 1.0f);
}

}  // namespace
