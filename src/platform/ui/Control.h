#pragma once

#include <functional>
#include <string>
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
  // Whether Tab stops on it (a full-window dimming layer does not).
  bool isFocusable() const { return focusable_; }
  void setFocusable(bool focusable) { focusable_ = focusable; }
  // The key that presses it (a Qt key name, "P"); shown in its tooltip and the help.
  const std::string& shortcut() const { return shortcut_; }
  void setShortcut(std::string key) { shortcut_ = std::move(key); }
  // Its name, then its shortcut in brackets; empty for a control with no name.
  std::string toolTip() const {
    std::string name = accessibleName();
    if (name.empty() || shortcut_.empty()) return name;
    return name + " (" + shortcut_ + ")";
  }

 protected:
  void sendActions(const std::vector<Action>& actions) {
    // Copy first: an action may replace the list (or the whole screen).
    const auto copy = actions;  // NOLINT(performance-unnecessary-copy-initialization)
    for (const auto& action : copy) action(*this);
  }

 private:
  bool highlighted_ = false;
  bool enabled_ = true;
  bool focusable_ = true;
  std::string shortcut_;
};

}  // namespace platform
