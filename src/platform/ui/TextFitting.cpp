#include "platform/ui/TextFitting.h"

namespace platform {
namespace {

// Half a point is below what the eye tells apart at the app's sizes.
constexpr float kSizeStep = 0.5f;

bool fitsIn(const Canvas& canvas, const std::string& text, const Font& font, const Size& box,
            int lines) {
  // One line is measured unwrapped, so that a text too wide shows as too wide, not as two
  // lines.
  const Size size = canvas.measureText(text, font, lines == 1 ? 0 : box.width);
  if (size.width > box.width || size.height > box.height) return false;
  if (lines <= 1) return true;
  const float lineHeight = canvas.measureText("Ag", font, 0).height;
  return size.height <= lineHeight * static_cast<float>(lines) + 0.5f;
}

}  // namespace

FittedText fitText(const Canvas& canvas, const std::string& text, const Font& font, const Size& box,
                   int lines, float minimumScale) {
  const float floor = font.size * minimumScale;
  Font tried = font;
  while (true) {
    if (fitsIn(canvas, text, tried, box, lines)) return {tried, true};
    if (tried.size - kSizeStep < floor) break;
    tried.size -= kSizeStep;
  }
  tried.size = floor;
  return {tried, fitsIn(canvas, text, tried, box, lines)};
}

}  // namespace platform
