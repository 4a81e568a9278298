/*
 * Plain value types for points, sizes and rectangles, zero by default and compared exactly. A
 * rectangle is kept as origin and size, so its far edges are worked out when needed.
 */
#pragma once

namespace platform {

// Platform geometry is single precision, as on the phone.
struct Point {
  float x = 0;
  float y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  float width = 0;
  float height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  Point origin;
  Size size;

  Rect() = default;
  Rect(float x, float y, float w, float h) : origin{x, y}, size{w, h} {}
  float x() const { return origin.x; }
  float y() const { return origin.y; }
  float width() const { return size.width; }
  float height() const { return size.height; }
  float midX() const { return origin.x + size.width / 2; }
  float midY() const { return origin.y + size.height / 2; }
  // The left and top edges are inside, the right and bottom ones are not, so neighbours that share
  // an edge never both claim a point. An empty rectangle contains none.
  bool contains(Point p) const {
    return p.x >= origin.x && p.y >= origin.y && p.x < origin.x + size.width &&
           p.y < origin.y + size.height;
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace platform
