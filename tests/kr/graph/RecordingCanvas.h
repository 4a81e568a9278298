/*
 * Stands in for a real canvas in drawing tests by storing what is stroked and written instead of
 * painting it. Each polyline call becomes one entry, so tests can check the number and order of
 * calls as well as their points. Moves, scales and clips are ignored, so the stored points are the
 * numbers passed in, not final screen positions.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Canvas.h"

namespace graph_test {

// Keeps the strokes and texts drawn on it, in order; the rest of the canvas is ignored.
class RecordingCanvas : public platform::Canvas {
 public:
  struct Stroke {
    std::vector<platform::Point> points;
    float width;
    platform::Color color;
  };
  std::vector<Stroke> strokes;
  // Holds the words only; position, font, colour and alignment are dropped.
  std::vector<std::string> texts;

  void save() override {}
  void restore() override {}
  void translate(float, float) override {}
  void rotate(float) override {}
  void scale(float, float) override {}
  void multiplyOpacity(float) override {}
  void clipTo(const platform::Rect&) override {}
  void fillRect(const platform::Rect&, const platform::Color&) override {}
  void fillRoundedRect(const platform::Rect&, float, const platform::Color&) override {}
  void strokeRoundedRect(const platform::Rect&, float, float, const platform::Color&) override {}
  void fillEllipse(const platform::Rect&, const platform::Color&) override {}
  void strokeEllipse(const platform::Rect&, float, const platform::Color&) override {}
  void strokePolyline(const std::vector<platform::Point>& points, float width,
                      const platform::Color& color) override {
    // The points are copied, so the entry stays valid after the caller's vector is gone.
    strokes.push_back({points, width, color});
  }
  void fillPolygon(const std::vector<platform::Point>&, const platform::Color&) override {}
  void drawImage(const platform::Image&, const platform::Rect&) override {}
  void drawText(const std::string& text, const platform::Rect&, const platform::Font&,
                const platform::Color&, platform::TextAlignment) override {
    texts.push_back(text);
  }
};

}  // namespace graph_test
