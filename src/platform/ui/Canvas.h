#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace platform {

class Image;

enum class TextAlignment { Left, Center, Right };

struct Font {
  float size = 14;
  bool bold = false;
  bool monospace = false;
};

// The 2-D drawing surface views draw on. Coordinates are points of the view being drawn;
// the renderer has already moved the origin to it.
class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual void save() = 0;
  virtual void restore() = 0;
  virtual void translate(float dx, float dy) = 0;
  virtual void rotate(float radians) = 0;
  virtual void scale(float sx, float sy) = 0;
  virtual void multiplyOpacity(float alpha) = 0;
  virtual void clipTo(const Rect& rect) = 0;

  virtual void fillRect(const Rect& rect, const Color& color) = 0;
  // As fillRect, for a background about to be painted over: the canvas may leave out the
  // device pixels that lie wholly inside one of `covered`, which the caller paints over at
  // once with opaque pixels. Canvases that cannot tell fill all of it.
  virtual void fillRectUnder(const Rect& rect, const Color& color,
                             const std::vector<Rect>& /*covered*/) {
    fillRect(rect, color);
  }
  virtual void fillRoundedRect(const Rect& rect, float radius, const Color& color) = 0;
  virtual void strokeRoundedRect(const Rect& rect, float radius, float width,
                                 const Color& color) = 0;
  virtual void fillEllipse(const Rect& rect, const Color& color) = 0;
  virtual void strokeEllipse(const Rect& rect, float width, const Color& color) = 0;
  // A polyline through the points, with round joins and caps.
  virtual void strokePolyline(const std::vector<Point>& points, float width,
                              const Color& color) = 0;
  virtual void fillPolygon(const std::vector<Point>& points, const Color& color) = 0;
  // The image stretched to the rectangle.
  virtual void drawImage(const Image& image, const Rect& rect) = 0;
  virtual void drawText(const std::string& text, const Rect& rect, const Font& font,
                        const Color& color, TextAlignment alignment) = 0;
  // The size `text` takes in `font`, wrapped at `wrapWidth` as drawText wraps it (0: on one
  // line). Canvases that only record answer a rough estimate.
  virtual Size measureText(const std::string& text, const Font& font, float wrapWidth) const {
    std::size_t characters = 0;
    for (unsigned char c : text) characters += (c & 0xC0) != 0x80;
    const float width = static_cast<float>(characters) * font.size * 0.6f;
    const float lines = wrapWidth > 0 ? std::max(1.0f, std::ceil(width / wrapWidth)) : 1.0f;
    return {wrapWidth > 0 ? std::min(width, wrapWidth) : width, lines * font.size * 1.2f};
  }
};

}  // namespace platform
