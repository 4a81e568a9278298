#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "observer/SVViewController.h"
#include "platform/exec/Random.h"
#include "platform/ui/LayerAnimation.h"

namespace {
// Shared by every observer screen of the process: the needle swings on one tick in three.
int gNeedleCountdown = 0;
// Between the tallest EMF bar and the console's upper edge.
constexpr float kEmfBarHeadroom = 6;
}  // namespace

void SVViewController::animatEMF(platform::ImageView& bar) {
  const int d = platform::Random::below(20) - 10;
  const platform::Rect frame = bar.frame();
  const float m = std::min(58.0f, frame.height());
  const double t = intensity_ * static_cast<double>(static_cast<float>(d) + m);
  const int n = static_cast<int>(t);
  if (t > 0 && n != 0) {
    bar.setHidden(false);
    const float screenHeight = view()->frame().height();
    // A high intensity would grow the bar out of the console into the picture above it.
    const float foot = screenHeight - 21;
    const float height = std::min(static_cast<float>(n), foot - kPictureHeight - kEmfBarHeadroom);
    bar.setFrame(platform::Rect(frame.x(), foot - height, frame.width(), height));
  } else {
    bar.setHidden(true);
  }
}

void SVViewController::showEMFLevel() {
  // A bar at its panel's full height (58 points) is the top of the scale.
  float total = 0;
  const std::array bars{imgEMF1.get(), imgEMF2.get(), imgEMF3.get(),
                        imgEMF4.get(), imgEMF5.get(), imgEMF6.get()};
  for (const auto* bar : bars) {
    if (!bar->isHidden()) total += std::min(58.0f, bar->frame().height());
  }
  // In tenths: the bars flicker every tick, and a reader need not hear each flicker.
  const float level = total / (58.0f * static_cast<float>(bars.size()));
  emfMeter_->setAccessibilityLevel(std::round(level * 10) / 10);
}

void SVViewController::animatAiguille() {
  if (gNeedleCountdown > 0) {
    --gNeedleCountdown;
    return;
  }
  gNeedleCountdown = 2;
  const float from = static_cast<float>(-std::numbers::pi / 30);
  const double to = std::numbers::pi / 15 * platform::Random::uniform() - std::numbers::pi / 30;
  imgAiguille->addAnimation("Spin",
                            platform::LayerAnimation{"transform.rotation", from, to, 1.0, 1});
}

void SVViewController::animatFrequency() {
  auto ghost = ghostInfo();
  if (lblGInfo3->isHidden() || !ghost) return;
  // The value drifts by at most 0.005 a tick, between 0 and frequency_.
  const double f =
      std::min(frequency_, ghost->frequency() + 0.01 * platform::Random::uniform() - 0.005);
  ghost->setFrequency(f > 0 ? f : 0);
  setGhostInformationFreq(ghost);
}

void SVViewController::startEndlessAnimations() {
  imgRadar->setHidden(false);
  imgRadar->addAnimation(
      "Spin",
      platform::LayerAnimation{"transform.rotation", 0.0, static_cast<float>(2 * std::numbers::pi),
                               5.5, platform::LayerAnimation::kRepeatForever});
  const platform::LayerAnimation pulse{"transform", std::nullopt, 1.25, 0.5, 3.4028235e38f, true};
  imgAutoAdjust->addAnimation("transform", pulse);
  butGInfoCom->addAnimation("transform", pulse);
}
