#pragma once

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
};

}  // namespace platform
