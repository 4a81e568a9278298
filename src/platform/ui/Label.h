#pragma once

#include <optional>
#include <string>

#include "platform/ui/View.h"

namespace platform {

class Label : public View {
 public:
  using View::View;

  // No text and the empty text are different states on the platform; both draw nothing.
  const std::optional<std::string>& text() const { return text_; }
  void setText(std::optional<std::string> text) { text_ = std::move(text); }
  const Font& font() const { return font_; }
  void setFont(const Font& font) { font_ = font; }
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color) { textColor_ = color; }
  TextAlignment alignment() const { return alignment_; }
  void setAlignment(TextAlignment alignment) { alignment_ = alignment; }

  void draw(Canvas& canvas) const override;

 private:
  std::optional<std::string> text_;
  Font font_;
  Color textColor_ = Color::whiteColor();
  TextAlignment alignment_ = TextAlignment::Left;
};

}  // namespace platform
