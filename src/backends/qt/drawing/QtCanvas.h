#pragma once

#include <QPainter>
#include <optional>

#include "backends/qt/drawing/GreyPictureScaler.h"
#include "backends/qt/drawing/PictureCache.h"
#include "backends/qt/drawing/PictureTransformer.h"
#include "backends/qt/drawing/TextMeasures.h"
#include "platform/ui/Canvas.h"

namespace qtbackend {

// Pictures that change every frame (the live picture, turning and pulsing dials) resampled by
// our own drawing rather than the toolkit's, which is slower for them. Close to the toolkit's
// pixels, not equal: where those are wanted (snapshots, movies) there is none.
struct OwnResampling {
  GreyPictureScaler grey;
  PictureTransformer turned;
};

// What a canvas keeps from one frame to the next.
struct FrameCaches {
  PictureCache pictures;
  TextMeasures texts;
  std::optional<OwnResampling> resampling;

  // Ends a frame: what it did not draw or measure is forgotten.
  void endFrame() {
    pictures.endFrame();
    texts.endFrame();
    if (resampling) resampling->turned.endFrame();
  }
};

// The platform canvas over a QPainter, for the window and for PNG snapshots alike. With
// caches, pictures and texts drawn the same way frame after frame are copied from the last, and
// texts measured again are looked up.
class QtCanvas : public platform::Canvas {
 public:
  explicit QtCanvas(QPainter& painter, FrameCaches* caches = nullptr);

  void save() override;
  void restore() override;
  void translate(float dx, float dy) override;
  void rotate(float radians) override;
  void scale(float sx, float sy) override;
  void multiplyOpacity(float alpha) override;
  void clipTo(const platform::Rect& rect) override;

  void fillRect(const platform::Rect& rect, const platform::Color& color) override;
  void fillRectUnder(const platform::Rect& rect, const platform::Color& color,
                     const std::vector<platform::Rect>& covered) override;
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
  platform::Size measureText(const std::string& text, const platform::Font& font,
                             float wrapWidth) const override;

 private:
  QPainter& painter_;
  FrameCaches* caches_;
};

}  // namespace qtbackend
