#pragma once

#include <string>

#include "platform/ui/Canvas.h"

namespace platform {

// The font a text is drawn with in a box: its own size when it fits, else the largest size
// down to `minimumScale` of it that does. `fits` is false when even the smallest size would
// be cut, and the font is then that smallest size.
struct FittedText {
  Font font;
  bool fits = true;
};

// `lines` 0 lets the text wrap onto as many lines as the box holds.
FittedText fitText(const Canvas& canvas, const std::string& text, const Font& font, const Size& box,
                   int lines, float minimumScale);

}  // namespace platform
