#pragma once

#include <memory>
#include <vector>

#include "platform/exec/Timer.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

// Moves views to new frames and alphas over a duration, easing in and out, with a step on
// the main run loop 60 times a second. Destroying it (or finishing it) puts every view at
// its end state at once.
class SVViewAnimation {
 public:
  struct Change {
    std::shared_ptr<platform::View> view;
    platform::Rect frame;
    float alpha = 1;
  };

  SVViewAnimation(std::vector<Change> changes, double duration);
  ~SVViewAnimation();
  SVViewAnimation(const SVViewAnimation&) = delete;
  SVViewAnimation& operator=(const SVViewAnimation&) = delete;

  void finish();
  bool isFinished() const { return !timer_; }

 private:
  struct Track {
    Change to;
    platform::Rect fromFrame;
    float fromAlpha;
  };
  void step();

  std::vector<Track> tracks_;
  double start_;
  double duration_;
  std::shared_ptr<platform::Timer> timer_;
};
