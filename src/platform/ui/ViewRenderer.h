#pragma once

#include "platform/ui/Canvas.h"
#include "platform/ui/View.h"

namespace platform {

// Draws a view and its subviews back to front, with their frames, alpha, backgrounds and the
// layer animations as presented at clock time `time`.
void drawViewTree(const View& view, Canvas& canvas, double time);

}  // namespace platform
