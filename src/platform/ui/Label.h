#pragma once

#include <optional>
#include <string>

#include "platform/ui/TextFitting.h"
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
  void setTextColor(const Color& color) { textColor_ = color; }
  TextAlignment alignment() const { return alignment_; }
  void setAlignment(TextAlignment alignment) { alignment_ = alignment; }

  // Lines the text may take: 0 as many as the bounds hold. A text that does not fit shrinks,
  // down to the minimum scale factor of its font's size, before it is cut.
  void setNumberOfLines(int lines) { lines_ = lines; }
  void setMinimumScaleFactor(float scale) { minimumScale_ = scale; }
  // A dark outline round the letters, for text drawn over the picture, whose brightness
  // changes under it: the text keeps its contrast against the outline on any background.
  void setOutlined(bool outlined) { outlined_ = outlined; }
  // The font `text` is drawn with in this label.
  FittedText fitted(const Canvas& canvas, const std::string& text) const;

  std::string accessibleName() const override;
  void draw(Canvas& canvas) const override;

 private:
  std::optional<std::string> text_;
  Font font_;
  Color textColor_ = Color::whiteColor();
  TextAlignment alignment_ = TextAlignment::Left;
  int lines_ = 0;
  float minimumScale_ = 0.7f;
  bool outlined_ = false;
};

}  // namespace platform
