#pragma once

#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/View.h"

namespace platform {

// The keyboard's help (F1): the keys of every screen, then the shortcuts of the screen shown,
// each named as its control is, in the user's language.
class HelpOverlay {
 public:
  // The locale keys of the lines that hold on every screen, in the order shown: the key
  // table's help lines.
  static std::vector<std::string> commonLineKeys();
  static std::vector<std::string> lines(View& screen);
  // Where the help's title and each of `count` lines are drawn.
  struct Layout {
    Rect panel;
    Rect title;
    std::vector<Rect> lines;
  };
  static Layout layout(std::size_t count);
  static void draw(Canvas& canvas, const std::vector<std::string>& lines);
};

}  // namespace platform
