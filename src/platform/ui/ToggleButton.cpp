/*
 * Keeps one on/off flag that each tap flips through an action registered in the constructor, and
 * reads it back when building the spoken name and when drawing.
 */
#include "platform/ui/ToggleButton.h"

#include "platform/system/Bundle.h"
#include "platform/system/Format.h"
#include "platform/ui/Theme.h"

namespace platform {

ToggleButton::ToggleButton(const Rect& frame) : Button(frame) {
  addTouchUpInside([](Control& sender) {
    // The downcast relies on the sender being the button this action was added to.
    auto& self = static_cast<ToggleButton&>(sender);
    self.on_ = !self.on_;
  });
}

std::string ToggleButton::accessibleName() const {
  const Bundle& bundle = Bundle::main();
  // The localized "toggle_state" pattern takes two values in this order: the button's own name,
  // then its state.
  return format(bundle.localizedText("toggle_state"),
                {Button::accessibleName(), bundle.localizedText(on_ ? "toggle_on" : "toggle_off")});
}

void ToggleButton::draw(Canvas& canvas) const {
  const Rect box = bounds();
  canvas.fillRoundedRect(box, 8, on_ ? theme::kAccentDim : theme::kPanel);
  canvas.strokeRoundedRect(box, 8, on_ ? 2.5f : 1.5f, on_ ? theme::kAccent : theme::kPanelBorder);
  if (!title().empty()) {
    canvas.drawText(title(), box, fittedTitle(canvas).font, on_ ? theme::kText : theme::kAccent,
                    TextAlignment::Center);
  }
}

}  // namespace platform
