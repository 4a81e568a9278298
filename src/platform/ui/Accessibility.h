#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace platform {

class View;
class Window;

// What a screen reader is told about one thing on the screen.
struct AccessibleElement {
  enum class Role { Button, Slider, Text, ProgressBar, Picture };
  Role role = Role::Text;
  std::string name;   // in the user's language
  std::string value;  // a slider's or a progress bar's, as text
  Rect frame;         // in the window's points
  bool focused = false;
  bool enabled = true;
  std::shared_ptr<View> view;  // none for the window's own parts (bar, alert, help)
};

// The elements of the window as shown, in reading order: the alert or the help when one is
// up (they are modal), else the navigation bar and the top screen's controls and texts.
std::vector<AccessibleElement> accessibleElements(Window& window);

}  // namespace platform
