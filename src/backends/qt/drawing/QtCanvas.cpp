/*
 * Carries out canvas calls on a QPainter, turning platform geometry, colours and fonts into Qt's.
 * Transforms, opacity and clips change the painter's state until the matching restore(), while the
 * shape methods that need a pen or brush set them between their own save and restore, so the next
 * call does not inherit them. Pictures and texts are offered to the frame caches first, when there
 * are any, and painted directly once those decline. Text is measured with the same font conversion
 * it is drawn with, so both agree on its size.
 */
#include "backends/qt/drawing/QtCanvas.h"

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "platform/imaging/Image.h"

namespace qtbackend {
namespace {

QColor toQColor(const platform::Color& c) {
  return QColor::fromRgbF(c.red, c.green, c.blue, c.alpha);
}
QRectF toQRect(const platform::Rect& r) { return QRectF(r.x(), r.y(), r.width(), r.height()); }

QPolygonF toPolygon(const std::vector<platform::Point>& points) {
  QPolygonF polygon;
  polygon.reserve(static_cast<qsizetype>(points.size()));
  for (const auto& p : points) polygon << QPointF(p.x, p.y);
  return polygon;
}

// A QImage sharing the picture's pixels; valid while the picture lives.
QImage wrap(const cv::Mat& pixels) {
  // Four channels are read as premultiplied RGBA, anything else as one grey byte per pixel. The
  // step goes along as the row length, so rows with padding or cut from a wider picture are read
  // correctly.
  const auto format =
      pixels.channels() == 4 ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_Grayscale8;
  return QImage(pixels.data, pixels.cols, pixels.rows, static_cast<qsizetype>(pixels.step), format);
}

// What the caches keep, by kind.
constexpr int kPictureDrawing = 0;
// Part of the cache key, so that a text whose hash equals some picture's id is not taken for that
// picture.
constexpr int kTextDrawing = 1;

int textFlags(platform::TextAlignment alignment) {
  int flags = Qt::AlignVCenter | Qt::TextWordWrap;
  switch (alignment) {
    case platform::TextAlignment::Left:
      return flags | Qt::AlignLeft;
    case platform::TextAlignment::Center:
      return flags | Qt::AlignHCenter;
    case platform::TextAlignment::Right:
      return flags | Qt::AlignRight;
  }
  return flags;
}

// A text drawn in a box of `size`: what it says and how it looks.
std::uint64_t textKey(const std::string& text, const platform::Font& font,
                      const platform::Color& color, platform::TextAlignment alignment,
                      const platform::Size& size) {
  // The box's logical size counts as well as its device size, which the cache adds: a box 100 wide
  // at scale 2 and one 200 wide at scale 1 cover the same pixels, but their words come out at
  // different sizes and wrap differently. The box's position is left out, so equal texts in
  // different places can share a drawing.
  std::string key = text;
  const float numbers[] = {font.size,   color.red,  color.green, color.blue,
                           color.alpha, size.width, size.height};
  key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
  key += static_cast<char>(font.bold);
  key += static_cast<char>(font.monospace);
  key += static_cast<char>(alignment);
  return std::hash<std::string>{}(key);
}

QFont toQFont(const platform::Font& font) {
  QFont qfont(font.monospace ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans"));
  // Qt accepts only pixel sizes above zero, so a size of 0.3, which rounds to 0, becomes 1; 12.5
  // becomes 13.
  qfont.setPixelSize(std::max(1, static_cast<int>(std::lround(font.size))));
  qfont.setBold(font.bold);
  return qfont;
}

}  // namespace

// The hints stay set on the caller's painter, and the picture cache copies them to the painters it
// makes. `caches` may be null: everything is then drawn and measured afresh.
QtCanvas::QtCanvas(QPainter& painter, FrameCaches* caches) : painter_(painter), caches_(caches) {
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void QtCanvas::save() { painter_.save(); }
void QtCanvas::restore() { painter_.restore(); }
void QtCanvas::translate(float dx, float dy) { painter_.translate(dx, dy); }
void QtCanvas::rotate(float radians) { painter_.rotate(radians * 180.0 / std::numbers::pi); }
void QtCanvas::scale(float sx, float sy) { painter_.scale(sx, sy); }
void QtCanvas::multiplyOpacity(float alpha) { painter_.setOpacity(painter_.opacity() * alpha); }
void QtCanvas::clipTo(const platform::Rect& rect) {
  // Clips only ever narrow; restore() is the way back to a wider one.
  painter_.setClipRect(toQRect(rect), Qt::IntersectClip);
}

void QtCanvas::fillRect(const platform::Rect& rect, const platform::Color& color) {
  painter_.fillRect(toQRect(rect), toQColor(color));
}

void QtCanvas::fillRectUnder(const platform::Rect& rect, const platform::Color& color,
                             const std::vector<platform::Rect>& covered) {
  // Painted over with opaque pixels, a pixel keeps nothing of what lay under it where the
  // painting covers it wholly at full strength: not at a turn, a fade or a blend other than
  // laying over.
  const QTransform toDevice = painter_.deviceTransform();
  if (covered.empty() || toDevice.type() > QTransform::TxScale || painter_.opacity() < 1 ||
      painter_.compositionMode() != QPainter::CompositionMode_SourceOver)
    return fillRect(rect, color);
  // Rounded outwards, so pixels the fill covers only in part belong to the area too.
  const QRect area = toDevice.mapRect(toQRect(rect)).toAlignedRect();
  QRegion shown(area);
  for (const auto& cover : covered) {
    // Only what lies over the fill matters (and stays within what whole numbers hold).
    const QRectF pixels =
        toDevice.mapRect(toQRect(cover)).intersected(area.adjusted(-1, -1, 1, 1).toRectF());
    // The margin of one pixel left around the area keeps the hair below from sparing the fill's
    // own border: with an area of 0 to 100 and a larger cover, the cut runs from -1 to 101 and
    // still takes out pixels 0 to 99.
    if (pixels.isEmpty()) continue;
    // The pixels wholly inside. The toolkit may find an edge on a whole pixel a hair inside
    // it, and cover that pixel all but wholly: rows and columns on the edge are not counted.
    constexpr double kHair = 1.0 / 64;
    // A cover from 10 to 20 takes out pixels 11 to 18, and one from 10.5 to 20.5 takes out 11 to
    // 19. A cover under about two pixels wide gives an empty rectangle, which takes out nothing.
    shown -= QRect(QPoint(static_cast<int>(std::ceil(pixels.left() + kHair)),
                          static_cast<int>(std::ceil(pixels.top() + kHair))),
                   QPoint(static_cast<int>(std::floor(pixels.right() - kHair)) - 1,
                          static_cast<int>(std::floor(pixels.bottom() - kHair)) - 1));
  }
  if (shown.isEmpty()) return;
  // Nothing was taken out, so the clip and the state saved around it are spared.
  if (shown == QRegion(area)) return fillRect(rect, color);
  // The fill as it would be, only kept off the covered pixels: the pixels it does touch come
  // out as they would.
  painter_.save();
  const QTransform world = painter_.worldTransform();
  // The device transform is the world transform followed by the painter's remaining scaling; this
  // product leaves just the inverse of that scaling, so the region's whole numbers land on device
  // pixels. The clip stays in place when the world transform is put back for the fill.
  painter_.setWorldTransform(toDevice.inverted() * world);  // device pixels
  painter_.setClipRegion(shown, Qt::IntersectClip);
  painter_.setWorldTransform(world);
  fillRect(rect, color);
  painter_.restore();
}

void QtCanvas::fillRoundedRect(const platform::Rect& rect, float radius,
                               const platform::Color& color) {
  painter_.save();
  painter_.setPen(Qt::NoPen);
  painter_.setBrush(toQColor(color));
  painter_.drawRoundedRect(toQRect(rect), radius, radius);
  painter_.restore();
}

void QtCanvas::strokeRoundedRect(const platform::Rect& rect, float radius, float width,
                                 const platform::Color& color) {
  painter_.save();
  painter_.setPen(QPen(toQColor(color), width));
  painter_.setBrush(Qt::NoBrush);
  // A pen paints half its width on each side of the line. Moved in by that half, a stroke 4 wide
  // stays within `rect` instead of reaching 2 beyond it.
  const float inset = width / 2;
  painter_.drawRoundedRect(toQRect(rect).adjusted(inset, inset, -inset, -inset), radius, radius);
  painter_.restore();
}

void QtCanvas::fillEllipse(const platform::Rect& rect, const platform::Color& color) {
  painter_.save();
  painter_.setPen(Qt::NoPen);
  painter_.setBrush(toQColor(color));
  painter_.drawEllipse(toQRect(rect));
  painter_.restore();
}

void QtCanvas::strokeEllipse(const platform::Rect& rect, float width,
                             const platform::Color& color) {
  painter_.save();
  painter_.setPen(QPen(toQColor(color), width));
  painter_.setBrush(Qt::NoBrush);
  // Not moved in, unlike the rounded rectangle's stroke: half the width falls outside `rect`.
  painter_.drawEllipse(toQRect(rect));
  painter_.restore();
}

void QtCanvas::strokePolyline(const std::vector<platform::Point>& points, float width,
                              const platform::Color& color) {
  // A single point leaves no mark, not even the dot its round caps could make.
  if (points.size() < 2) return;
  painter_.save();
  painter_.setPen(QPen(toQColor(color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter_.setBrush(Qt::NoBrush);
  painter_.drawPolyline(toPolygon(points));
  painter_.restore();
}

void QtCanvas::fillPolygon(const std::vector<platform::Point>& points,
                           const platform::Color& color) {
  painter_.save();
  painter_.setPen(Qt::NoPen);
  painter_.setBrush(toQColor(color));
  // The outline is closed from the last point to the first, and under Qt's default odd-even rule
  // areas it encloses twice stay empty.
  painter_.drawPolygon(toPolygon(points));
  painter_.restore();
}

void QtCanvas::drawImage(const platform::Image& image, const platform::Rect& rect) {
  if (image.empty()) return;
  const QRectF target = toQRect(rect);
  const QImage picture = wrap(image.pixels());
  if (caches_) {
    auto& own = caches_->resampling;
    // Grey pictures try their scaler before the cache, so one it draws never takes up an entry
    // there.
    if (image.isGray() && own && own->grey.draw(painter_, picture, target)) return;
    // Runs on the cache's own painter, which has no clip, so the one-pass drawing can serve here
    // even where a clip on `painter_` rules it out. Grey pictures are refused by it and take the
    // toolkit's way.
    const auto paint = [&](QPainter& painter) {
      if (!own || !own->turned.draw(painter, image, target)) painter.drawImage(target, picture);
    };
    if (caches_->pictures.draw(painter_, {image.id(), kPictureDrawing}, target, paint)) return;
    // Reached when the cache declined, on a picture's first sight or at a turn, which it never
    // keeps.
    if (!image.isGray() && own && own->turned.draw(painter_, image, target)) return;
  }
  painter_.drawImage(target, picture);
}

void QtCanvas::drawText(const std::string& text, const platform::Rect& rect,
                        const platform::Font& font, const platform::Color& color,
                        platform::TextAlignment alignment) {
  const QRectF box = toQRect(rect);
  // Serves both the cache's painter and `painter_`: the box stays in logical coordinates, and each
  // painter's transform places it.
  const auto paint = [&](QPainter& painter) {
    painter.save();
    painter.setFont(toQFont(font));
    painter.setPen(toQColor(color));
    painter.drawText(box, textFlags(alignment), QString::fromStdString(text));
    painter.restore();
  };
  // Words are kept drawn as they were laid out, at the size and colour they were drawn in.
  if (caches_ &&
      caches_->pictures.draw(
          painter_, {textKey(text, font, color, alignment, rect.size), kTextDrawing}, box, paint))
    return;
  paint(painter_);
}

platform::Size QtCanvas::measureText(const std::string& text, const platform::Font& font,
                                     float wrapWidth) const {
  const QString words = QString::fromStdString(text);
  if (caches_) return caches_->texts.measure(words, toQFont(font), wrapWidth);
  return TextMeasures::layOut(words, toQFont(font), wrapWidth);
}

}  // namespace qtbackend
