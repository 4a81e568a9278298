#pragma once

#include "platform/ui/View.h"

// A cell of the share screen's like panel.
class SVLikeCell : public platform::View {
 public:
  using platform::View::View;
};
