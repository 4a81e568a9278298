#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace platform {

class AlertView;
class View;
class ViewController;
class Window;

// What a screen reader is told about one thing on the screen.
struct AccessibleElement {
  enum class Role { Button, Slider, Text, ProgressBar, Picture };
  Role role = Role::Text;
  std::string name;            // in the user's language
  std::string value;           // a slider's, a progress bar's or a meter's, as text
  std::optional<float> level;  // the same, 0 to 1
  Rect frame;                  // in the window's points
  bool focused = false;
  bool enabled = true;
  bool live = false;           // said unasked when its words change
  int alertButton = -1;        // the index of the alert's button it is
  std::shared_ptr<View> view;  // none for the window's own parts (bar, alert, help)
};

// The elements of the window as shown, in reading order: the alert or the help when one is
// up (they are modal), else the navigation bar and the top screen's controls and texts.
std::vector<AccessibleElement> accessibleElements(Window& window);

// A screen reader's press of a button element, as Space or Return would press it: false
// when it is no button or no longer there.
bool pressElement(Window& window, const AccessibleElement& element);
// A screen reader's move of a slider element, to `level` (0 to 1) or by `steps` of the arrow
// keys; false for an element that is no slider.
bool setElementLevel(const AccessibleElement& element, float level);
bool stepElement(const AccessibleElement& element, int steps);

// What a screen reader should say unasked as the window changes, seen one look after the
// other: the name of a screen that came up, the help or an alert shown, the new words of a
// live element.
class AccessibleNews {
 public:
  // What is new since the last look, in the user's language; empty when nothing is.
  std::vector<std::string> look(Window& window);

 private:
  std::weak_ptr<ViewController> screen_;
  std::weak_ptr<AlertView> alert_;
  bool help_ = false;
  std::vector<std::pair<std::weak_ptr<View>, std::string>> live_;
};

}  // namespace platform
