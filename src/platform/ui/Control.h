#pragma once

#include <functional>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

// A view that turns touches into actions, each called with the control itself.
class Control : public View {
 public:
  using View::View;
  using Action = std::function<void(Control& sender)>;

  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }

  bool acceptsTouches() const override { return enabled_; }

 protected:
  void sendActions(const std::vector<Action>& actions) {
    // Copy first: an action may replace the list (or the whole screen).
    const auto copy = actions;
    for (const auto& action : copy) action(*this);
  }

 private:
  bool highlighted_ = false;
  bool enabled_ = true;
};

}  // namespace platform
