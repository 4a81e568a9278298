#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Canvas.h"

namespace platform {

// A canvas that draws nothing and sums up what is asked of it: two drawings with the same
// fingerprint look the same, so a window whose screen gives the fingerprint it gave last time
// need not be drawn again. Pictures count by their id (pictures never change), texts by what
// they say. Text is measured by the rough estimate: it only has to be the same each time.
class DrawingFingerprint : public Canvas {
 public:
  std::uint64_t value() const { return value_; }

  void save() override;
  void restore() override;
  void translate(float dx, float dy) override;
  void rotate(float radians) override;
  void scale(float sx, float sy) override;
  void multiplyOpacity(float alpha) override;
  void clipTo(const Rect& rect) override;

  void fillRect(const Rect& rect, const Color& color) override;
  void fillRoundedRect(const Rect& rect, float radius, const Color& color) override;
  void strokeRoundedRect(const Rect& rect, float radius, float width, const Color& color) override;
  void fillEllipse(const Rect& rect, const Color& color) override;
  void strokeEllipse(const Rect& rect, float width, const Color& color) override;
  void strokePolyline(const std::vector<Point>& points, float width, const Color& color) override;
  void fillPolygon(const std::vector<Point>& points, const Color& color) override;
  void drawImage(const Image& image, const Rect& rect) override;
  void drawText(const std::string& text, const Rect& rect, const Font& font, const Color& color,
                TextAlignment alignment) override;

 private:
  enum class Call : std::uint64_t {
    Save = 1,
    Restore,
    Translate,
    Rotate,
    Scale,
    Opacity,
    Clip,
    FillRect,
    FillRoundedRect,
    StrokeRoundedRect,
    FillEllipse,
    StrokeEllipse,
    Polyline,
    Polygon,
    Image,
    Text
  };
  // A call and what it was given.
  template <typename... Parts>
  void take(Call call, const Parts&... parts) {
    mix(static_cast<std::uint64_t>(call));
    (mix(parts), ...);
  }
  void mix(std::uint64_t word);
  void mix(float number);
  void mix(const Rect& rect);
  void mix(const Color& color);
  void mix(const std::vector<Point>& points);

  std::uint64_t value_ = 0x9e3779b97f4a7c15u;
};

}  // namespace platform
