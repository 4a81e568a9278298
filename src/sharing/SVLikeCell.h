#pragma once

#include "platform/View.h"

// A cell of the share screen's like panel.
class SVLikeCell : public platform::View {
 public:
  using platform::View::View;
};
