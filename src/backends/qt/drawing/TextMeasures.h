#pragma once

#include <QFont>
#include <QString>
#include <map>
#include <tuple>

#include "platform/ui/Canvas.h"

namespace qtbackend {

// The room texts take, kept from frame to frame: labels fit their text by measuring it at one
// size after another, every frame, and laying out words is far dearer than looking them up.
// Forgotten after a frame that did not measure them.
class TextMeasures {
 public:
  // `text` in `font`, wrapped at `wrapWidth` points (not wrapped at 0).
  platform::Size measure(const QString& text, const QFont& font, float wrapWidth);
  // Ends a frame: what it did not measure is forgotten.
  void endFrame();
  std::size_t size() const { return kept_.size(); }

  // Lays the text out, as measure() does when it has not kept it.
  static platform::Size layOut(const QString& text, const QFont& font, float wrapWidth);

 private:
  using Key = std::tuple<QString, QString, int, bool, float>;  // text, family, size, bold, wrap
  struct Kept {
    platform::Size size;
    bool used = true;
  };
  std::map<Key, Kept> kept_;
};

}  // namespace qtbackend
