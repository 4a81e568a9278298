/*
 * Composes the phone's screen and routes touches and keys to whatever is in front. Drawing goes
 * from back to front: screens, navigation bar, focus ring, help, then alert. Input is offered in
 * the reverse spirit, with the alert first, then the help, and only then the bar and the top
 * screen. A touch is remembered from its start to its end as a pressed back button, a touched view
 * or a background drag. Keys are first turned into roles, and the key handlers share their actions
 * with the public operations. The navigation stack must hold at least one screen.
 */
#include "platform/ui/Window.h"

#include <algorithm>
#include <vector>

#include "platform/system/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/HelpOverlay.h"
#include "platform/ui/KeyTable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TextFitting.h"
#include "platform/ui/Theme.h"
#include "platform/ui/ViewRenderer.h"

namespace platform {
namespace {

// Subtracts the view's origin on screen: for a view whose origin is at (20, 100), the point (50,
// 130) becomes (30, 30).
Point inView(const View& view, Point p) {
  const Point origin = view.convertToAncestor({0, 0}, nullptr);
  return {p.x - origin.x, p.y - origin.y};
}

// Maps 0 to 0, 0.5 to 0.75 and 1 to 1, so the movement is fast at first and slows toward its end.
double easeOut(double x) { return 1 - (1 - x) * (1 - x); }

// Texts the window draws itself shrink to fit as labels do.
void drawFitted(Canvas& canvas, const std::string& text, const Rect& box, Font font,
                const Color& color, TextAlignment alignment, int lines) {
  // A 17-point text may shrink to 11.9 points; if it still does not fit, it is drawn at that size
  // anyway.
  const auto fitted = fitText(canvas, text, font, box.size, lines, 0.7f);
  canvas.drawText(text, box, fitted.font, color, alignment);
}

// The button an alert takes for Return: the one drawn bold, its cancel button, else its first.
constexpr int kDefaultAlertButton = 0;

}  // namespace

Window::Window(std::shared_ptr<NavigationController> navigation)
    : navigation_(std::move(navigation)) {}

void Window::draw(Canvas& canvas, double time) const {
  const auto& stack = navigation_->viewControllers();
  const double since = time - navigation_->lastTransitionTime();
  // A negative transition time counts as no transition. Only a push slides; after a pop the
  // uncovered screen is drawn in place at once.
  const bool sliding = navigation_->lastTransitionTime() >= 0 && since >= 0 &&
                       since < kSlideDuration && stack.size() >= 2 &&
                       navigation_->lastTransitionWasPush();
  const auto& top = stack.back();
  // The covered screen stays put while the new one slides in from the right.
  const View& under = sliding ? *stack[stack.size() - 2]->view() : *top->view();
  const Rect screen(0, 0, kScreenSize.width, kScreenSize.height);
  // The window's background shows only where the screen below does not cover it.
  std::vector<Rect> covered;
  if (under.coversFrame(time)) covered.push_back(under.frame());
  canvas.fillRectUnder(screen, theme::kBackground, covered);
  if (sliding) {
    drawViewTree(under, canvas, time);
    canvas.save();
    // Halfway through the slide, at 0.15 s, the eased progress is 0.75, so the new screen is still
    // 0.25 * 320 = 80 points to the right.
    canvas.translate(static_cast<float>((1 - easeOut(since / kSlideDuration)) * kScreenSize.width),
                     0);
    drawViewTree(*top->view(), canvas, time);
    canvas.restore();
  } else {
    drawViewTree(*top->view(), canvas, time);
  }
  // Drawn outside the slide's save and restore, so the bar stays still while a screen slides under
  // it.
  if (!navigation_->isNavigationBarHidden()) drawBar(canvas);
  drawFocus(canvas);
  if (isShowingHelp()) HelpOverlay::draw(canvas, HelpOverlay::lines(*top->view()));
  if (auto alert = AlertCenter::current()->topAlert()) drawAlert(canvas, *alert);
}

void Window::drawFocus(Canvas& canvas) const {
  const auto focused = focusedControl();
  if (!focused) return;
  const Rect frame = frameOnScreen(*focused);
  const Rect ring(frame.x() - 3, frame.y() - 3, frame.width() + 6, frame.height() + 6);
  // The black stroke is wider and goes first, leaving a thin dark edge around the coloured ring.
  canvas.strokeRoundedRect(ring, 8, 3, Color::black());
  canvas.strokeRoundedRect(ring, 8, 2, theme::kWarning);
}

bool Window::showsBackButton() const {
  return !navigation_->isNavigationBarHidden() && navigation_->viewControllers().size() > 1;
}

void Window::drawBar(Canvas& canvas) const {
  const bool black = navigation_->barStyle() == BarStyle::Black;
  canvas.fillRect(Rect(0, 0, kScreenSize.width, kBarHeight), black ? theme::kBar : theme::kPanel);
  canvas.fillRect(Rect(0, kBarHeight - 1, kScreenSize.width, 1), theme::kAccentDim);
  const auto& top = navigation_->topViewController();
  // Leaving 96 points free on both sides keeps the title centred and clear of the back button,
  // which ends at 94.
  drawFitted(canvas, top->title(), Rect(96, 0, kScreenSize.width - 192, kBarHeight), Font{17, true},
             theme::kText, TextAlignment::Center, 1);
  if (showsBackButton()) {
    const Rect back = backButtonRect();
    if (backPressed_) canvas.fillRoundedRect(back, 6, theme::kAccentDim);
    drawFitted(canvas, Bundle::main().localizedText("nav_back"), back, Font{16, false},
               theme::kAccent, TextAlignment::Left, 1);
  }
}

// Computes the panel from what the alert has; drawing and touches both use it, so they agree on
// where the buttons are. With a title, a message and two buttons the height is 20 + 30 + 80 + 10 +
// 88 = 228, the top is at 170 and the buttons run from 310 to the panel's bottom at 398.
Window::AlertLayout Window::layoutAlert(const AlertView& alert) {
  AlertLayout layout;
  const float width = 270;
  const float buttonHeight = 44;
  const float titleHeight = alert.title() ? 30 : 0;
  const float messageHeight = alert.message() ? 80 : 0;
  const float buttonsHeight = buttonHeight * static_cast<float>(alert.buttonTitles().size());
  const float height = 20 + titleHeight + messageHeight + 10 + buttonsHeight;
  const float x = (kScreenSize.width - width) / 2;
  const float y = (kScreenSize.height - height) / 2;
  layout.panel = Rect(x, y, width, height);
  layout.title = Rect(x + 14, y + 14, width - 28, titleHeight);
  layout.message = Rect(x + 14, y + 14 + titleHeight, width - 28, messageHeight);
  float by = y + 20 + titleHeight + messageHeight + 10;
  // The cancel button goes last on screen, as on the phone with three or more buttons.
  const auto& titles = alert.buttonTitles();
  // Rectangles are stored by button index, not by place on screen. With three buttons, one of them
  // cancel, the order is 1, 2, 0, so buttons[0] is the lowest.
  layout.buttons.resize(titles.size());
  std::vector<std::size_t> order;
  for (std::size_t i = alert.hasCancelButton() ? 1 : 0; i < titles.size(); ++i) order.push_back(i);
  if (alert.hasCancelButton()) order.push_back(0);
  for (std::size_t index : order) {
    layout.buttons[index] = Rect(x, by, width, buttonHeight);
    by += buttonHeight;
  }
  return layout;
}

void Window::drawAlert(Canvas& canvas, const AlertView& alert) const {
  canvas.fillRect(Rect(0, 0, kScreenSize.width, kScreenSize.height), Color::rgb(0, 0, 0, 0.55f));
  const AlertLayout layout = layoutAlert(alert);
  canvas.fillRoundedRect(layout.panel, 12, Color::rgb(0.08f, 0.1f, 0.1f, 0.97f));
  canvas.strokeRoundedRect(layout.panel, 12, 1.5f, theme::kPanelBorder);
  if (alert.title()) {
    drawFitted(canvas, *alert.title(), layout.title, Font{17, true}, theme::kText,
               TextAlignment::Center, 1);
  }
  if (alert.message()) {
    drawFitted(canvas, *alert.message(), layout.message, Font{13, false}, theme::kTextDim,
               TextAlignment::Center, 0);
  }
  // No ring shows until Tab has moved within this very alert, although alertFocus() already
  // reports the default button.
  const int focused = focusedAlert_.lock().get() == &alert ? alertButton_ : -1;
  for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
    const Rect& b = layout.buttons[i];
    canvas.fillRect(Rect(b.x(), b.y(), b.width(), 1), theme::kAccentDim);
    if (focused == static_cast<int>(i)) {
      canvas.strokeRoundedRect(Rect(b.x() + 4, b.y() + 3, b.width() - 8, b.height() - 6), 6, 2,
                               theme::kWarning);
    }
    const bool cancel = alert.hasCancelButton() && i == 0;
    drawFitted(canvas, alert.buttonTitles()[i], Rect(b.x() + 8, b.y(), b.width() - 16, b.height()),
               Font{16, cancel}, theme::kAccent, TextAlignment::Center, 1);
  }
}

// Starts a new touch by dropping what the last one left behind, then gives the point to the
// frontmost thing that takes it.
void Window::touchBegan(Point p) {
  touched_.reset();
  backPressed_ = false;
  dragFrom_.reset();
  if (auto alert = AlertCenter::current()->topAlert()) {
    const AlertLayout layout = layoutAlert(*alert);
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
      if (layout.buttons[i].contains(p)) {
        // Alert buttons act as soon as they are touched, unlike the back button, which waits for
        // the release.
        alert->dismissWithButtonIndex(static_cast<int>(i));
        return;
      }
    }
    return;  // an alert is modal
  }
  if (isShowingHelp()) {
    navigation_->setHelpShown(false);  // a touch anywhere closes the help
    return;
  }
  // Must come before the test for the bar, since the button lies inside the bar and would be
  // swallowed with it.
  if (showsBackButton() && backButtonRect().contains(p)) {
    backPressed_ = true;
    return;
  }
  if (!navigation_->isNavigationBarHidden() && p.y < kBarHeight) return;
  auto root = navigation_->topViewController()->view();
  // The point is passed on unchanged, which takes the screen's view to sit at the window's origin.
  touched_ = root->hitTest(p);
  if (touched_) {
    touched_->touchBegan(inView(*touched_, p));
  } else {
    dragFrom_ = p;
  }
}

void Window::touchMoved(Point p) {
  if (touched_) {
    // The view that took the touch keeps receiving its moves, even when the finger has left it.
    touched_->touchMoved(inView(*touched_, p));
  } else if (dragFrom_) {
    if (dragHandler_) dragHandler_(p.x - dragFrom_->x, p.y - dragFrom_->y);
    // Moving the start along makes each report a difference: a drag from x = 100 to 110 to 125
    // reports 10, then 15.
    dragFrom_ = p;
  }
}

void Window::touchEnded(Point p) {
  dragFrom_.reset();
  if (backPressed_) {
    backPressed_ = false;
    // Sliding off the button before letting go cancels the step back.
    if (backButtonRect().contains(p)) goBack();
    return;
  }
  if (!touched_) return;
  // Taken out of the member first, so the window holds no touch while the view reacts, and the
  // local pointer keeps the view alive until the call ends.
  auto view = std::move(touched_);
  const Point local = inView(*view, p);
  view->touchEnded(local, view->bounds().contains(local));
}

std::shared_ptr<Control> Window::focusedControl() const {
  return focus_.current(*navigation_->topViewController()->view());
}

int Window::alertFocus() const {
  auto alert = AlertCenter::current()->topAlert();
  if (!alert) return -1;
  // The remembered button counts only for the alert it was set on; another alert starts at its
  // default button.
  return focusedAlert_.lock() == alert ? alertButton_ : kDefaultAlertButton;
}

bool Window::keyPressed(const std::string& key) {
  const auto role = appWindowRole(key);
  // The alert gets the key even when it has no role, and nothing behind the alert sees it.
  if (auto alert = AlertCenter::current()->topAlert()) return alertKey(*alert, role);
  if (isShowingHelp()) {
    // The help is modal too: it only closes.
    if (role == KeyRole::ToggleHelp || role == KeyRole::Cancel) navigation_->setHelpShown(false);
    return true;
  }
  if (role == KeyRole::ToggleHelp) {
    navigation_->setHelpShown(true);
    return true;
  }
  return role && screenKey(*role, key);
}

bool Window::alertKey(AlertView& alert, std::optional<KeyRole> role) {
  const int count = static_cast<int>(alert.buttonTitles().size());
  // Also keeps the remainder below from dividing by zero.
  if (count == 0) return false;
  int current = alertFocus();
  if (role == KeyRole::NextControl || role == KeyRole::PreviousControl) {
    // Tab follows the buttons as they are drawn: the cancel button comes last.
    std::vector<int> order;
    for (int i = alert.hasCancelButton() ? 1 : 0; i < count; ++i) order.push_back(i);
    if (alert.hasCancelButton()) order.push_back(0);
    const auto at = std::find(order.begin(), order.end(), current) - order.begin();
    // Adding count - 1 steps back without going below zero. With the order 1, 2, 0 and button 0
    // current, at is 2: next gives place 0, button 1, and previous gives place 1, button 2.
    const auto next = (at + (role == KeyRole::NextControl ? 1 : count - 1)) % count;
    focusedAlert_ = alert.weak_from_this();
    alertButton_ = order[static_cast<std::size_t>(next)];
    return true;
  }
  if (role == KeyRole::Cancel) {
    // Index 0 is the cancel button when there is one, else simply the first button, so this key
    // can answer any alert that has buttons.
    current = kDefaultAlertButton;
  } else if (role != KeyRole::Press) {
    return true;  // modal: nothing behind it hears the keyboard
  }
  pressAlertButton(current);
  return true;
}

bool Window::pressAlertButton(int index) {
  auto alert = AlertCenter::current()->topAlert();
  if (!alert || index < 0 || index >= static_cast<int>(alert->buttonTitles().size())) return false;
  // Forgetting the keyboard's place makes this alert start at its default button if it is shown
  // again.
  focusedAlert_.reset();
  alert->dismissWithButtonIndex(index);
  return true;
}

bool Window::press(Control& control) {
  auto* button = dynamic_cast<Button*>(&control);
  if (!button || !button->isEnabled()) return false;
  button->tap();
  return true;
}

void Window::step(Slider& slider, int steps) {
  // On a slider from 0 to 10 one step is 0.5, so steps = -1 asks for a value 0.5 lower.
  const float step = (slider.maximumValue() - slider.minimumValue()) * kSliderStep;
  slider.slideTo(slider.value() + step * static_cast<float>(steps));
}

// Cases that return settle the key for good; those that break let it go on to the controls'
// shortcuts below.
bool Window::screenKey(KeyRole role, const std::string& key) {
  auto screen = navigation_->topViewController()->view();
  const auto focused = focusedControl();
  switch (role) {
    case KeyRole::NextControl:
    case KeyRole::PreviousControl:
      focus_.move(*screen, role == KeyRole::NextControl);
      return focusedControl() != nullptr;
    case KeyRole::Press:
      return focused && press(*focused);
    case KeyRole::StepLeft:
    case KeyRole::StepRight: {
      // The cast gives null both when nothing is focused and when the focused control is no
      // slider.
      auto slider = std::dynamic_pointer_cast<Slider>(focused);
      if (!slider) return false;
      step(*slider, role == KeyRole::StepRight ? 1 : -1);
      return true;
    }
    case KeyRole::Cancel:
    case KeyRole::Back:
      return goBack();
    case KeyRole::OpenJournal:
      if (openJournal()) return true;
      break;  // a control of the screen may have the letter
    default:
      break;
  }
  for (const auto& control : FocusRing::stops(*screen)) {
    // A match that cannot be pressed, such as a disabled button, does not end the search; a later
    // control with the same shortcut may still take the key.
    if (control->shortcut() == key && press(*control)) return true;
  }
  return false;
}

bool Window::openJournal() {
  const auto& stack = navigation_->viewControllers();
  auto* storyboard = stack.back()->storyboard();
  if (stack.size() < 2 || !storyboard) return false;
  // The whole stack is searched, not just its top, so a journal lying under another screen also
  // prevents a second one.
  for (const auto& screen : stack) {
    if (screen->screenName() == kJournalScreen) return false;
  }
  auto journal = storyboard->instantiate(kJournalScreen);
  if (!journal) return false;
  navigation_->pushViewController(journal, true);
  return true;
}

bool Window::goBack() {
  // Checked here as well as in showsBackButton() because the keyboard comes this way without the
  // button. The first screen is never popped, and a hidden bar blocks the keys too.
  if (AlertCenter::current()->topAlert() || navigation_->viewControllers().size() < 2 ||
      navigation_->isNavigationBarHidden()) {
    return false;
  }
  return navigation_->popViewController(true) != nullptr;
}

}  // namespace platform
