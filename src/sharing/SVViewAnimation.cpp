/*
 * Records where each view stands, then moves it towards its target on a repeating timer. Progress
 * comes from elapsed clock time, not a count of steps, so a late step catches up. A non-null
 * timer_ is what marks the animation as running.
 */
#include "sharing/SVViewAnimation.h"

#include <algorithm>
#include <cmath>

#include "platform/exec/Clock.h"

namespace {

constexpr double kStep = 1.0 / 60;

float mix(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

SVViewAnimation::SVViewAnimation(std::vector<Change> changes, double duration)
    : start_(platform::Clock::now()), duration_(duration) {
  for (auto& change : changes) {
    // Both values are read before the move below empties change.view.
    const platform::Rect from = change.view->frame();
    const float alpha = change.view->alpha();
    tracks_.push_back({std::move(change), from, alpha});
  }
  // The timer holds only the step's target through this object, which cancels it on the way out.
  timer_ = platform::Timer::scheduled(kStep, true, [this] { step(); });
}

SVViewAnimation::~SVViewAnimation() { finish(); }

void SVViewAnimation::finish() {
  // A second call, such as the destructor's after a completed run, must not set the views again.
  if (!timer_) return;
  timer_->invalidate();
  timer_ = nullptr;
  for (const auto& track : tracks_) {
    track.to.view->setFrame(track.to.frame);
    track.to.view->setAlpha(track.to.alpha);
  }
}

void SVViewAnimation::step() {
  // A zero or negative duration ends at the first step, without dividing.
  const double progress = duration_ > 0 ? (platform::Clock::now() - start_) / duration_ : 1.0;
  if (progress >= 1) {
    finish();
    return;
  }
  // Ease in and out, as the platform's default view animation curve.
  const auto t = static_cast<float>((1 - std::cos(progress * M_PI)) / 2);
  // A quarter of the way in, t is about 0.146, so x going from 0 to 100 stands near 14.6.
  for (const auto& track : tracks_) {
    const auto& a = track.fromFrame;
    const auto& b = track.to.frame;
    track.to.view->setFrame(platform::Rect(mix(a.x(), b.x(), t), mix(a.y(), b.y(), t),
                                           mix(a.width(), b.width(), t),
                                           mix(a.height(), b.height(), t)));
    track.to.view->setAlpha(mix(track.fromAlpha, track.to.alpha, t));
  }
}
