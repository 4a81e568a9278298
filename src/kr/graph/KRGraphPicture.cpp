/*
 * Turns every canvas call into a closure appended to calls_, and later runs the closures in the
 * same order on a real canvas. Nothing reaches a canvas while recording. State calls such as save,
 * clipTo and translate go into the same list as the shapes, so each shape is replayed under the
 * state it was recorded in. Calls pile up until clear() is used, so a new picture has to start
 * with it.
 */
#include "kr/graph/KRGraphPicture.h"

#include "platform/imaging/Image.h"

using platform::Canvas;
using platform::Color;
using platform::Point;
using platform::Rect;

// Leaves the list as it is, so one recording can be replayed for many frames. No save or restore
// is added around it: an unbalanced one in the recording carries over to the target canvas.
void KRGraphPicture::replay(Canvas& canvas) const {
  for (const auto& call : calls_) call(canvas);
}

void KRGraphPicture::save() {
  calls_.emplace_back([](Canvas& c) { c.save(); });
}

void KRGraphPicture::restore() {
  calls_.emplace_back([](Canvas& c) { c.restore(); });
}

void KRGraphPicture::translate(float dx, float dy) {
  calls_.emplace_back([=](Canvas& c) { c.translate(dx, dy); });
}

void KRGraphPicture::rotate(float radians) {
  calls_.emplace_back([=](Canvas& c) { c.rotate(radians); });
}

void KRGraphPicture::scale(float sx, float sy) {
  calls_.emplace_back([=](Canvas& c) { c.scale(sx, sy); });
}

void KRGraphPicture::multiplyOpacity(float alpha) {
  calls_.emplace_back([=](Canvas& c) { c.multiplyOpacity(alpha); });
}

void KRGraphPicture::clipTo(const Rect& rect) {
  calls_.emplace_back([=](Canvas& c) { c.clipTo(rect); });
}

void KRGraphPicture::fillRect(const Rect& rect, const Color& color) {
  calls_.emplace_back([=](Canvas& c) { c.fillRect(rect, color); });
}

void KRGraphPicture::fillRoundedRect(const Rect& rect, float radius, const Color& color) {
  calls_.emplace_back([=](Canvas& c) { c.fillRoundedRect(rect, radius, color); });
}

void KRGraphPicture::strokeRoundedRect(const Rect& rect, float radius, float width,
                                       const Color& color) {
  calls_.emplace_back([=](Canvas& c) { c.strokeRoundedRect(rect, radius, width, color); });
}

void KRGraphPicture::fillEllipse(const Rect& rect, const Color& color) {
  calls_.emplace_back([=](Canvas& c) { c.fillEllipse(rect, color); });
}

void KRGraphPicture::strokeEllipse(const Rect& rect, float width, const Color& color) {
  calls_.emplace_back([=](Canvas& c) { c.strokeEllipse(rect, width, color); });
}

void KRGraphPicture::strokePolyline(const std::vector<Point>& points, float width,
                                    const Color& color) {
  // Capturing by value copies the whole vector, although the parameter is a reference. This
  // matters because the graph view passes a temporary list of two points that is gone before the
  // replay.
  calls_.emplace_back([=](Canvas& c) { c.strokePolyline(points, width, color); });
}

void KRGraphPicture::fillPolygon(const std::vector<Point>& points, const Color& color) {
  calls_.emplace_back([=](Canvas& c) { c.fillPolygon(points, color); });
}

void KRGraphPicture::drawImage(const platform::Image& image, const Rect& rect) {
  // The closure likewise holds its own Image object, not a reference to the caller's.
  calls_.emplace_back([=](Canvas& c) { c.drawImage(image, rect); });
}

void KRGraphPicture::drawText(const std::string& text, const Rect& rect, const platform::Font& font,
                              const Color& color, platform::TextAlignment alignment) {
  calls_.emplace_back([=](Canvas& c) { c.drawText(text, rect, font, color, alignment); });
}
