/*
 * Looks up a text's size by its words, font family, pixel size, boldness and wrap width, and lays
 * it out with Qt's font metrics only on a miss.
 */
#include "backends/qt/drawing/TextMeasures.h"

#include <QFontMetricsF>
#include <QRectF>

#include "backends/qt/drawing/KeptByFrame.h"

namespace qtbackend {

platform::Size TextMeasures::measure(const QString& text, const QFont& font, float wrapWidth) {
  const Key key{text, font.family(), font.pixelSize(), font.bold(), wrapWidth};
  auto it = kept_.find(key);
  if (it == kept_.end()) it = kept_.emplace(key, Kept{layOut(text, font, wrapWidth)}).first;
  // Set on a hit too, since endFrame() drops entries by this mark.
  it->second.used = true;
  return it->second.size;
}

void TextMeasures::endFrame() { forgetUnused(kept_); }

platform::Size TextMeasures::layOut(const QString& text, const QFont& font, float wrapWidth) {
  const QFontMetricsF metrics(font);
  // Far more room than any screen: only the wrapping width limits the text.
  constexpr qreal kUnbounded = 1e5;
  // A width of 120 wraps words at 120; 0 or less gives 100000 and no wrapping.
  const QRectF room(0, 0, wrapWidth > 0 ? wrapWidth : kUnbounded, kUnbounded);
  const QRectF used = metrics.boundingRect(room, wrapWidth > 0 ? Qt::TextWordWrap : 0, text);
  return {static_cast<float>(used.width()), static_cast<float>(used.height())};
}

}  // namespace qtbackend
