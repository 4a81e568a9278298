#include "platform/ui/Label.h"

namespace platform {

void Label::draw(Canvas& canvas) const {
  if (text_ && !text_->empty()) canvas.drawText(*text_, bounds(), font_, textColor_, alignment_);
}

}  // namespace platform
