#pragma once

#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/TextFitting.h"

namespace platform {

class Image;

// Sends its touch-up-inside actions when a touch that began on it ends on it.
class Button : public Control {
 public:
  using Control::Control;

  void addTouchUpInside(Action action) { touchUpInside_.push_back(std::move(action)); }
  // What a tap does; scenarios and keyboard shortcuts use it too.
  void tap() { sendActions(touchUpInside_); }

  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  void setBackgroundImage(std::shared_ptr<const Image> image) { background_ = std::move(image); }
  const Font& font() const { return font_; }
  void setFont(const Font& font) { font_ = font; }
  // Whether the button draws its own framed look behind the title (off for picture buttons).
  void setBordered(bool bordered) { bordered_ = bordered; }

  void touchBegan(Point) override { setHighlighted(true); }
  void touchMoved(Point p) override { setHighlighted(bounds().contains(p)); }
  void touchEnded(Point, bool inside) override;
  // The font the title is drawn with: shrunk, as a label's text is, to fit on one line.
  FittedText fittedTitle(const Canvas& canvas) const;
  std::string accessibleName() const override;
  void draw(Canvas& canvas) const override;

 private:
  std::vector<Action> touchUpInside_;
  std::string title_;
  std::shared_ptr<const Image> background_;
  Font font_{15, true, false};
  bool bordered_ = true;
};

}  // namespace platform
