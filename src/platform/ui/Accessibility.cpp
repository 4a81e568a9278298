/*
 * Describes a window to a screen reader, carries out the reader's presses and slider moves, and
 * works out what to say unasked. accessibleElements answers from the first layer that is up: an
 * alert, then the help, then the navigation bar and the view tree that collect walks. Each element
 * keeps the alert index or the view by which pressElement, setElementLevel and stepElement later
 * find what to act on. AccessibleNews remembers what its last look saw and reports the
 * differences, reading live texts through accessibleElements.
 */
#include "platform/ui/Accessibility.h"

#include <algorithm>
#include <cmath>

#include "platform/system/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusRing.h"
#include "platform/ui/HelpOverlay.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform {
namespace {

using Role = AccessibleElement::Role;

// Rounds to the nearest whole percent: 0.256 gives "26%".
std::string percent(float fraction) { return std::to_string(std::lround(fraction * 100)) + "%"; }

void setLevel(AccessibleElement& element, float level) {
  element.level = level;
  element.value = percent(level);
}

// The element a view stands for, if a screen reader should hear of it.
std::optional<AccessibleElement> elementOf(const std::shared_ptr<View>& view) {
  AccessibleElement element;
  element.view = view;
  element.frame = frameOnScreen(*view);
  element.name = view->accessibleName();
  element.live = view->isAccessibilityLive();
  // The first test that matches settles the role, so Slider must come before Control, or a slider
  // that is also a Control would be announced as a button.
  if (auto slider = std::dynamic_pointer_cast<Slider>(view)) {
    element.role = Role::Slider;
    element.enabled = slider->isEnabled();
    const float span = slider->maximumValue() - slider->minimumValue();
    // The position within the range, not the raw value: 0 on a slider from -10 to 30 gives 0.25,
    // "25%". A range without width gives 0 instead of dividing by zero.
    setLevel(element, span > 0 ? (slider->value() - slider->minimumValue()) / span : 0);
  } else if (auto control = std::dynamic_pointer_cast<Control>(view)) {
    element.role = Role::Button;
    element.enabled = control->isEnabled();
  } else if (auto bar = std::dynamic_pointer_cast<ProgressView>(view)) {
    element.role = Role::ProgressBar;
    setLevel(element, bar->progress());
  } else if (auto level = view->accessibilityLevel()) {
    element.role = Role::ProgressBar;  // a meter drawn in pictures
    setLevel(element, *level);
  } else if (std::dynamic_pointer_cast<Label>(view)) {
    element.role = Role::Text;
  } else {
    element.role = Role::Picture;
  }
  const bool named = !element.name.empty();
  const bool alwaysHeard = element.role == Role::Slider || element.role == Role::ProgressBar;
  // Without a name a button, text or picture has nothing to say, while a slider or bar still has
  // its value.
  if (!named && !alwaysHeard) return std::nullopt;
  return element;
}

void collect(const std::shared_ptr<View>& view, std::vector<AccessibleElement>& found) {
  // Returning here leaves out the whole subtree, since what lies inside a hidden view is not seen
  // either.
  if (view->isHidden() || view->alpha() <= 0.01f) return;
  // A view that is unnamed or off screen is only skipped itself; its subviews are still visited.
  // Parents come before their children, which sets the reading order.
  if (auto element = elementOf(view); element && isOnScreen(*view)) {
    found.push_back(std::move(*element));
  }
  for (const auto& sub : view->subviews()) collect(sub, found);
}

AccessibleElement windowPart(Role role, std::string name, const Rect& frame) {
  AccessibleElement element;
  element.role = role;
  element.name = std::move(name);
  element.frame = frame;
  return element;
}

}  // namespace

std::vector<AccessibleElement> accessibleElements(Window& window) {
  std::vector<AccessibleElement> found;
  // An alert ends the search, so nothing behind it is offered to the reader.
  if (auto alert = AlertCenter::current()->topAlert()) {
    const auto layout = Window::layoutAlert(*alert);
    if (alert->title()) found.push_back(windowPart(Role::Text, *alert->title(), layout.title));
    if (alert->message()) {
      found.push_back(windowPart(Role::Text, *alert->message(), layout.message));
    }
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
      auto button = windowPart(Role::Button, alert->buttonTitles()[i], layout.buttons[i]);
      button.focused = window.alertFocus() == static_cast<int>(i);
      // pressElement tells an alert's button from the back button by this index, as neither has a
      // view.
      button.alertButton = static_cast<int>(i);
      found.push_back(std::move(button));
    }
    return found;
  }
  auto screen = window.navigation().topViewController()->view();
  if (window.isShowingHelp()) {
    auto lines = HelpOverlay::lines(*screen);
    const auto layout = HelpOverlay::layout(lines.size());
    found.push_back(
        windowPart(Role::Text, Bundle::main().localizedText("help_title"), layout.title));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      found.push_back(windowPart(Role::Text, std::move(lines[i]), layout.lines[i]));
    }
    return found;
  }
  const auto& top = *window.navigation().topViewController();
  if (!window.navigation().isNavigationBarHidden() && !top.title().empty()) {
    found.push_back(
        windowPart(Role::Text, top.title(), Rect(0, 0, kScreenSize.width, Window::kBarHeight)));
  }
  if (window.showsBackButton()) {
    found.push_back(windowPart(Role::Button, Bundle::main().localizedText("nav_back"),
                               Window::backButtonRect()));
  }
  collect(screen, found);
  const auto focused = window.focusedControl();
  // The test for a focused control comes first because the bar's title and back button have no
  // view: with nothing focused, null would equal null and mark them as focused.
  for (auto& element : found) element.focused = focused && element.view == focused;
  return found;
}

bool pressElement(Window& window, const AccessibleElement& element) {
  if (element.role != Role::Button) return false;
  // Must precede the test for a missing view, or an alert's button would be taken for the back
  // button.
  if (element.alertButton >= 0) return window.pressAlertButton(element.alertButton);
  if (!element.view) return window.goBack();  // the navigation bar's one button
  auto control = std::dynamic_pointer_cast<Control>(element.view);
  return control && window.press(*control);
}

bool setElementLevel(const AccessibleElement& element, float level) {
  auto slider = std::dynamic_pointer_cast<Slider>(element.view);
  if (!slider || !slider->isEnabled()) return false;
  const float span = slider->maximumValue() - slider->minimumValue();
  // The reverse of the level worked out in elementOf: 0.25 on a slider from -10 to 30 slides to 0.
  // Levels outside 0 to 1 go to the nearer end.
  slider->slideTo(slider->minimumValue() + std::clamp(level, 0.0f, 1.0f) * span);
  return true;
}

bool stepElement(const AccessibleElement& element, int steps) {
  auto slider = std::dynamic_pointer_cast<Slider>(element.view);
  if (!slider || !slider->isEnabled()) return false;
  Window::step(*slider, steps);
  return true;
}

std::vector<std::string> AccessibleNews::look(Window& window) {
  std::vector<std::string> news;
  const Bundle& bundle = Bundle::main();
  auto screen = window.navigation().topViewController();
  // At the first look nothing is remembered, so the screen then up is named. A remembered screen
  // that has been destroyed locks to null and counts as changed.
  if (screen != screen_.lock()) {
    screen_ = screen;
    news.push_back(bundle.localizedText("screen_" + screen->screenName()));
  }
  auto alert = AlertCenter::current()->topAlert();
  if (alert && alert != alert_.lock()) {
    if (alert->title()) news.push_back(*alert->title());
    if (alert->message()) news.push_back(*alert->message());
  }
  // Stored even when there is no alert, so one that is dismissed and shown again between looks is
  // heard again. An alert uncovered by dismissing the one above it is also read anew.
  alert_ = alert;
  if (window.isShowingHelp() && !help_) {
    news.push_back(bundle.localizedText("help_title"));
    for (auto& line : HelpOverlay::lines(*screen->view())) news.push_back(std::move(line));
  }
  // Remembering the state makes the help heard once per opening, not at every look.
  help_ = window.isShowingHelp();
  // Behind an alert or the help the screen's texts are not heard: they keep their last words.
  if (alert || help_) return news;
  std::vector<std::pair<std::weak_ptr<View>, std::string>> live;
  for (const auto& element : accessibleElements(window)) {
    if (!element.live) continue;
    // Both the view and its words must match: a text going from "3" to "4" is said, an unchanged
    // one stays silent.
    const bool known = std::any_of(live_.begin(), live_.end(), [&](const auto& seen) {
      return seen.first.lock() == element.view && seen.second == element.name;
    });
    if (!known) news.push_back(element.name);
    live.emplace_back(element.view, element.name);
  }
  // Only elements present now are kept, so a live view that was gone for a look is heard again on
  // its return, even with the same words.
  live_ = std::move(live);
  return news;
}

}  // namespace platform
