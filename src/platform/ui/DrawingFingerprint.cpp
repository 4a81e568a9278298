/*
 * Boils a sequence of canvas calls down to one 64-bit number. Each override passes its call's tag
 * and arguments to take(), which feeds them in order to the mix() overloads; these end in the one
 * for a 64-bit word, where value_ is changed. No method resets the value, so each drawing to be
 * compared needs a new object.
 */
#include "platform/ui/DrawingFingerprint.h"

#include <bit>
#include <functional>

#include "platform/imaging/Image.h"

namespace platform {

// Each step starts from the value the last one left, so the order of the words counts as well as
// the words themselves. The arithmetic is unsigned and may wrap freely.
void DrawingFingerprint::mix(std::uint64_t word) {
  // splitmix64's finaliser over the running value and the word: every bit of each counts.
  std::uint64_t z = value_ ^ (word + 0x9e3779b97f4a7c15u + (value_ << 6) + (value_ >> 2));
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  value_ = z ^ (z >> 31);
}

void DrawingFingerprint::mix(float number) {
  // The exact bits count, so 0.0 and -0.0 differ although they compare equal. The widening to 64
  // bits selects the word overload; a 32-bit integer would be ambiguous between that and the float
  // one.
  mix(std::uint64_t{std::bit_cast<std::uint32_t>(number)});
}

void DrawingFingerprint::mix(const Rect& rect) {
  mix(rect.x());
  mix(rect.y());
  mix(rect.width());
  mix(rect.height());
}

void DrawingFingerprint::mix(const Color& color) {
  mix(color.red);
  mix(color.green);
  mix(color.blue);
  mix(color.alpha);
}

void DrawingFingerprint::mix(const std::vector<Point>& points) {
  // The count goes in first, to mark where the points end and the width or colour after them
  // begins.
  mix(std::uint64_t{points.size()});
  for (const Point& p : points) {
    mix(p.x);
    mix(p.y);
  }
}

// Calls that only change the canvas state are taken too, since the same shape after another
// translate or clip looks different.
void DrawingFingerprint::save() { take(Call::Save); }
void DrawingFingerprint::restore() { take(Call::Restore); }
void DrawingFingerprint::translate(float dx, float dy) { take(Call::Translate, dx, dy); }
void DrawingFingerprint::rotate(float radians) { take(Call::Rotate, radians); }
void DrawingFingerprint::scale(float sx, float sy) { take(Call::Scale, sx, sy); }
void DrawingFingerprint::multiplyOpacity(float alpha) { take(Call::Opacity, alpha); }
void DrawingFingerprint::clipTo(const Rect& rect) { take(Call::Clip, rect); }

void DrawingFingerprint::fillRect(const Rect& rect, const Color& color) {
  take(Call::FillRect, rect, color);
}

void DrawingFingerprint::fillRoundedRect(const Rect& rect, float radius, const Color& color) {
  take(Call::FillRoundedRect, rect, radius, color);
}

void DrawingFingerprint::strokeRoundedRect(const Rect& rect, float radius, float width,
                                           const Color& color) {
  take(Call::StrokeRoundedRect, rect, radius, width, color);
}

void DrawingFingerprint::fillEllipse(const Rect& rect, const Color& color) {
  take(Call::FillEllipse, rect, color);
}

void DrawingFingerprint::strokeEllipse(const Rect& rect, float width, const Color& color) {
  take(Call::StrokeEllipse, rect, width, color);
}

void DrawingFingerprint::strokePolyline(const std::vector<Point>& points, float width,
                                        const Color& color) {
  take(Call::Polyline, points, width, color);
}

void DrawingFingerprint::fillPolygon(const std::vector<Point>& points, const Color& color) {
  take(Call::Polygon, points, color);
}

void DrawingFingerprint::drawImage(const Image& image, const Rect& rect) {
  take(Call::Image, image.id(), rect);
}

void DrawingFingerprint::drawText(const std::string& text, const Rect& rect, const Font& font,
                                  const Color& color, TextAlignment alignment) {
  // Packs the style into one word: bold in bit 0, monospace in bit 1, the alignment from bit 2 up.
  // Bold, centred text gives 1 + (1 << 2) = 5.
  const std::uint64_t style = std::uint64_t{font.bold} | std::uint64_t{font.monospace} << 1 |
                              static_cast<std::uint64_t>(alignment) << 2;
  // std::hash need only agree with itself within one run of the program, so fingerprints are not
  // for storing or comparing between runs.
  take(Call::Text, std::uint64_t{std::hash<std::string>{}(text)}, rect, font.size, style, color);
}

}  // namespace platform
