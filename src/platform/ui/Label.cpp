/*
 * Draws a text at the size that fits its box, with an optional outline made of dark copies beneath
 * it. draw() takes one font from fitted() for the copies and the text, so their letters line up.
 */
#include "platform/ui/Label.h"

#include <array>

namespace platform {
namespace {

// How far the outline reaches round each letter, in points.
constexpr float kOutline = 1.5f;

}  // namespace

FittedText Label::fitted(const Canvas& canvas, const std::string& text) const {
  return fitText(canvas, text, font_, bounds().size, lines_, minimumScale_);
}

std::string Label::accessibleName() const {
  const std::string own = View::accessibleName();
  return own.empty() ? text_.value_or("") : own;
}

void Label::draw(Canvas& canvas) const {
  if (!text_ || text_->empty()) return;
  const Font font = fitted(canvas, *text_).font;
  if (outlined_) {
    static constexpr std::array<Point, 8> kAround{
        {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};
    // The outline fades with the text: a text alpha of 0.5 gives 0.425.
    const Color outline = Color::rgb(0, 0, 0, 0.85f * textColor_.alpha);
    for (const Point& d : kAround) {
      const Rect moved(d.x * kOutline, d.y * kOutline, bounds().width(), bounds().height());
      canvas.drawText(*text_, moved, font, outline, alignment_);
    }
  }
  canvas.drawText(*text_, bounds(), font, textColor_, alignment_);
}

}  // namespace platform
