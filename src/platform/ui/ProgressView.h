#pragma once

#include "platform/ui/View.h"

namespace platform {

// A progress bar. Its single-precision value is kept between 0 and 1: a value set above 1
// reads back as 1.
class ProgressView : public View {
 public:
  using View::View;

  float progress() const { return progress_; }
  void setProgress(float progress);
  void draw(Canvas& canvas) const override;

 private:
  float progress_ = 0;
};

}  // namespace platform
