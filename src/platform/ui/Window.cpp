#include "platform/ui/Window.h"

#include <algorithm>

#include "platform/ui/Theme.h"
#include "platform/ui/ViewRenderer.h"

namespace platform {
namespace {

Point inView(const View& view, Point p) {
  const Point origin = view.convertToAncestor({0, 0}, nullptr);
  return {p.x - origin.x, p.y - origin.y};
}

double easeOut(double x) { return 1 - (1 - x) * (1 - x); }

}  // namespace

Window::Window(std::shared_ptr<NavigationController> navigation)
    : navigation_(std::move(navigation)) {}

void Window::draw(Canvas& canvas, double time) const {
  canvas.fillRect(Rect(0, 0, kScreenSize.width, kScreenSize.height), theme::kBackground);
  const auto& stack = navigation_->viewControllers();
  const double since = time - navigation_->lastTransitionTime();
  const bool sliding = navigation_->lastTransitionTime() >= 0 && since >= 0 &&
                       since < kSlideDuration && stack.size() >= 2;
  auto top = stack.back();
  if (sliding && navigation_->lastTransitionWasPush()) {
    // The covered screen stays put while the new one slides in from the right.
    drawViewTree(*stack[stack.size() - 2]->view(), canvas, time);
    canvas.save();
    canvas.translate(static_cast<float>((1 - easeOut(since / kSlideDuration)) * kScreenSize.width),
                     0);
    drawViewTree(*top->view(), canvas, time);
    canvas.restore();
  } else {
    drawViewTree(*top->view(), canvas, time);
  }
  if (!navigation_->isNavigationBarHidden()) drawBar(canvas);
  if (auto alert = AlertCenter::shared().topAlert()) drawAlert(canvas, *alert);
}

bool Window::barShowsBack() const {
  return !navigation_->isNavigationBarHidden() && navigation_->viewControllers().size() > 1;
}

void Window::drawBar(Canvas& canvas) const {
  const bool black = navigation_->barStyle() == BarStyle::Black;
  canvas.fillRect(Rect(0, 0, kScreenSize.width, kBarHeight), black ? theme::kBar : theme::kPanel);
  canvas.fillRect(Rect(0, kBarHeight - 1, kScreenSize.width, 1), theme::kAccentDim);
  const auto& top = navigation_->topViewController();
  canvas.drawText(top->title(), Rect(90, 0, kScreenSize.width - 180, kBarHeight), Font{17, true},
                  theme::kText, TextAlignment::Center);
  if (barShowsBack()) {
    const Rect back = backButtonRect();
    if (backPressed_) canvas.fillRoundedRect(back, 6, theme::kAccentDim);
    canvas.drawText("\u2039 Back", back, Font{16, false}, theme::kAccent, TextAlignment::Left);
  }
}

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
    canvas.drawText(*alert.title(), layout.title, Font{17, true}, theme::kText,
                    TextAlignment::Center);
  }
  if (alert.message()) {
    canvas.drawText(*alert.message(), layout.message, Font{13, false}, theme::kTextDim,
                    TextAlignment::Center);
  }
  for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
    const Rect& b = layout.buttons[i];
    canvas.fillRect(Rect(b.x(), b.y(), b.width(), 1), theme::kAccentDim);
    const bool cancel = alert.hasCancelButton() && i == 0;
    canvas.drawText(alert.buttonTitles()[i], b, Font{16, cancel}, theme::kAccent,
                    TextAlignment::Center);
  }
}

void Window::touchBegan(Point p) {
  touched_.reset();
  backPressed_ = false;
  dragFrom_.reset();
  if (auto alert = AlertCenter::shared().topAlert()) {
    const AlertLayout layout = layoutAlert(*alert);
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
      if (layout.buttons[i].contains(p)) {
        alert->dismissWithButtonIndex(static_cast<int>(i));
        return;
      }
    }
    return;  // an alert is modal
  }
  if (barShowsBack() && backButtonRect().contains(p)) {
    backPressed_ = true;
    return;
  }
  if (!navigation_->isNavigationBarHidden() && p.y < kBarHeight) return;
  auto root = navigation_->topViewController()->view();
  touched_ = root->hitTest(p);
  if (touched_) {
    touched_->touchBegan(inView(*touched_, p));
  } else {
    dragFrom_ = p;
  }
}

void Window::touchMoved(Point p) {
  if (touched_) {
    touched_->touchMoved(inView(*touched_, p));
  } else if (dragFrom_) {
    if (dragHandler_) dragHandler_(p.x - dragFrom_->x, p.y - dragFrom_->y);
    dragFrom_ = p;
  }
}

void Window::touchEnded(Point p) {
  dragFrom_.reset();
  if (backPressed_) {
    backPressed_ = false;
    if (backButtonRect().contains(p)) goBack();
    return;
  }
  if (!touched_) return;
  auto view = std::move(touched_);
  const Point local = inView(*view, p);
  view->touchEnded(local, view->bounds().contains(local));
}

bool Window::goBack() {
  if (AlertCenter::shared().topAlert() || navigation_->viewControllers().size() < 2 ||
      navigation_->isNavigationBarHidden()) {
    return false;
  }
  return navigation_->popViewController(true) != nullptr;
}

}  // namespace platform
