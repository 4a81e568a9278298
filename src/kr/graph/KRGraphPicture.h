#pragma once

#include <functional>
#include <vector>

#include "platform/ui/Canvas.h"

// A canvas that keeps what is drawn on it and draws it again on another canvas. The graph
// view paints its pass into one, so that the frames painted between two redraw requests show
// the same picture without running the pass (and adding its label views) again.
class KRGraphPicture : public platform::Canvas {
 public:
  void clear() { calls_.clear(); }
  bool isEmpty() const { return calls_.empty(); }
  void replay(platform::Canvas& canvas) const;

  void save() override;
  void restore() override;
  void translate(float dx, float dy) override;
  void rotate(float radians) override;
  void scale(float sx, float sy) override;
  void multiplyOpacity(float alpha) override;
  void clipTo(const platform::Rect& rect) override;
  void fillRect(const platform::Rect& rect, const platform::Color& color) override;
  void fillRoundedRect(const platform::Rect& rect, float radius,
                       const platform::Color& color) override;
  void strokeRoundedRect(const platform::Rect& rect, float radius, float width,
                         const platform::Color& color) override;
  void fillEllipse(const platform::Rect& rect, const platform::Color& color) override;
  void strokeEllipse(const platform::Rect& rect, float width,
                     const platform::Color& color) override;
  void strokePolyline(const std::vector<platform::Point>& points, float width,
                      const platform::Color& color) override;
  void fillPolygon(const std::vector<platform::Point>& points,
                   const platform::Color& color) override;
  void drawImage(const platform::Image& image, const platform::Rect& rect) override;
  void drawText(const std::string& text, const platform::Rect& rect, const platform::Font& font,
                const platform::Color& color, platform::TextAlignment alignment) override;

 private:
  std::vector<std::function<void(platform::Canvas&)>> calls_;
};
