#include "platform/ui/Accessibility.h"

#include <cmath>

#include "platform/system/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusRing.h"
#include "platform/ui/HelpOverlay.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Window.h"

namespace platform {
namespace {

using Role = AccessibleElement::Role;

std::string percent(float fraction) { return std::to_string(std::lround(fraction * 100)) + "%"; }

// The element a view stands for, if a screen reader should hear of it.
std::optional<AccessibleElement> elementOf(const std::shared_ptr<View>& view) {
  AccessibleElement element;
  element.view = view;
  element.frame = frameOnScreen(*view);
  element.name = view->accessibleName();
  if (auto slider = std::dynamic_pointer_cast<Slider>(view)) {
    element.role = Role::Slider;
    element.enabled = slider->isEnabled();
    const float span = slider->maximumValue() - slider->minimumValue();
    element.value = percent(span > 0 ? (slider->value() - slider->minimumValue()) / span : 0);
  } else if (auto control = std::dynamic_pointer_cast<Control>(view)) {
    element.role = Role::Button;
    element.enabled = control->isEnabled();
  } else if (auto bar = std::dynamic_pointer_cast<ProgressView>(view)) {
    element.role = Role::ProgressBar;
    element.value = percent(bar->progress());
  } else if (std::dynamic_pointer_cast<Label>(view)) {
    element.role = Role::Text;
  } else {
    element.role = Role::Picture;
  }
  const bool named = !element.name.empty();
  const bool alwaysHeard = element.role == Role::Slider || element.role == Role::ProgressBar;
  if (!named && !alwaysHeard) return std::nullopt;
  return element;
}

void collect(const std::shared_ptr<View>& view, std::vector<AccessibleElement>& found) {
  if (view->isHidden() || view->alpha() <= 0.01f) return;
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
  const Rect whole(0, 0, kScreenSize.width, kScreenSize.height);
  if (auto alert = AlertCenter::current()->topAlert()) {
    const auto layout = Window::layoutAlert(*alert);
    if (alert->title()) found.push_back(windowPart(Role::Text, *alert->title(), layout.title));
    if (alert->message()) {
      found.push_back(windowPart(Role::Text, *alert->message(), layout.message));
    }
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
      auto button = windowPart(Role::Button, alert->buttonTitles()[i], layout.buttons[i]);
      button.focused = window.alertFocus() == static_cast<int>(i);
      found.push_back(std::move(button));
    }
    return found;
  }
  auto screen = window.navigation().topViewController()->view();
  if (window.isShowingHelp()) {
    found.push_back(windowPart(Role::Text, Bundle::main().localizedText("help_title"), whole));
    for (auto& line : HelpOverlay::lines(*screen)) {
      found.push_back(windowPart(Role::Text, std::move(line), whole));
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
  for (auto& element : found) element.focused = focused && element.view == focused;
  return found;
}

}  // namespace platform
