#pragma once

#include <memory>

#include "sharing/SVActivityItem.h"

// The marker item of the follow-us sheet: its presence makes the follow activities eligible.
class SVLikeActivityItem : public SVActivityItem {
 public:
  static std::shared_ptr<const SVLikeActivityItem> item() {
    return std::make_shared<const SVLikeActivityItem>();
  }
};
