#include "platform/ui/DrawingFingerprint.h"

#include <bit>
#include <functional>

#include "platform/imaging/Image.h"

namespace platform {

void DrawingFingerprint::mix(std::uint64_t word) {
  // splitmix64's finaliser over the running value and the word: every bit of each counts.
  std::uint64_t z = value_ ^ (word + 0x9e3779b97f4a7c15u + (value_ << 6) + (value_ >> 2));
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  value_ = z ^ (z >> 31);
}

void DrawingFingerprint::mix(float number) {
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
  mix(std::uint64_t{points.size()});
  for (const Point& p : points) {
    mix(p.x);
    mix(p.y);
  }
}

void DrawingFingerprint::save() { mix(Call::Save); }
void DrawingFingerprint::restore() { mix(Call::Restore); }

void DrawingFingerprint::translate(float dx, float dy) {
  mix(Call::Translate);
  mix(dx);
  mix(dy);
}

void DrawingFingerprint::rotate(float radians) {
  mix(Call::Rotate);
  mix(radians);
}

void DrawingFingerprint::scale(float sx, float sy) {
  mix(Call::Scale);
  mix(sx);
  mix(sy);
}

void DrawingFingerprint::multiplyOpacity(float alpha) {
  mix(Call::Opacity);
  mix(alpha);
}

void DrawingFingerprint::clipTo(const Rect& rect) {
  mix(Call::Clip);
  mix(rect);
}

void DrawingFingerprint::fillRect(const Rect& rect, const Color& color) {
  mix(Call::FillRect);
  mix(rect);
  mix(color);
}

void DrawingFingerprint::fillRoundedRect(const Rect& rect, float radius, const Color& color) {
  mix(Call::FillRoundedRect);
  mix(rect);
  mix(radius);
  mix(color);
}

void DrawingFingerprint::strokeRoundedRect(const Rect& rect, float radius, float width,
                                           const Color& color) {
  mix(Call::StrokeRoundedRect);
  mix(rect);
  mix(radius);
  mix(width);
  mix(color);
}

void DrawingFingerprint::fillEllipse(const Rect& rect, const Color& color) {
  mix(Call::FillEllipse);
  mix(rect);
  mix(color);
}

void DrawingFingerprint::strokeEllipse(const Rect& rect, float width, const Color& color) {
  mix(Call::StrokeEllipse);
  mix(rect);
  mix(width);
  mix(color);
}

void DrawingFingerprint::strokePolyline(const std::vector<Point>& points, float width,
                                        const Color& color) {
  mix(Call::Polyline);
  mix(points);
  mix(width);
  mix(color);
}

void DrawingFingerprint::fillPolygon(const std::vector<Point>& points, const Color& color) {
  mix(Call::Polygon);
  mix(points);
  mix(color);
}

void DrawingFingerprint::drawImage(const Image& image, const Rect& rect) {
  mix(Call::Image);
  mix(image.id());
  mix(rect);
}

void DrawingFingerprint::drawText(const std::string& text, const Rect& rect, const Font& font,
                                  const Color& color, TextAlignment alignment) {
  mix(Call::Text);
  mix(std::uint64_t{std::hash<std::string>{}(text)});
  mix(rect);
  mix(font.size);
  mix(std::uint64_t{font.bold} | std::uint64_t{font.monospace} << 1 |
      static_cast<std::uint64_t>(alignment) << 2);
  mix(color);
}

}  // namespace platform
