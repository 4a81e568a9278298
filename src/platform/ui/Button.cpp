/*
 * Turns the end of a touch into a tap and draws the button. A background picture takes the place
 * of the framed look, and the title goes on top in the font that fittedTitle() picks.
 */
#include "platform/ui/Button.h"

#include "platform/ui/Theme.h"

namespace platform {

void Button::touchEnded(Point, bool inside) {
  // Cleared before the tap, so the actions already see the button released.
  setHighlighted(false);
  if (inside) tap();
}

namespace {

// Room kept free at each end of a title.
constexpr float kTitleInset = 5;

}  // namespace

FittedText Button::fittedTitle(const Canvas& canvas) const {
  // A button 100 points wide leaves 100 - 2 * 5 = 90 for its title.
  return fitText(canvas, title_, font_, Size{bounds().width() - 2 * kTitleInset, bounds().height()},
                 1, 0.7f);
}

std::string Button::accessibleName() const {
  const std::string own = Control::accessibleName();
  return own.empty() ? title_ : own;
}

void Button::draw(Canvas& canvas) const {
  const Rect box = bounds();
  if (background_) {
    canvas.drawImage(*background_, box);
    if (isHighlighted()) canvas.fillRoundedRect(box, 6, Color::white(1, 0.18f));
  } else if (bordered_) {
    canvas.fillRoundedRect(box, 8, isHighlighted() ? theme::kAccentDim : theme::kPanel);
    canvas.strokeRoundedRect(box, 8, 1.5f, theme::kPanelBorder);
  }
  if (!title_.empty()) {
    canvas.drawText(title_, box, fittedTitle(canvas).font,
                    isEnabled() ? theme::kAccent : theme::kTextDim, TextAlignment::Center);
  }
}

}  // namespace platform
