#pragma once

#include "platform/Canvas.h"
#include "platform/View.h"

namespace platform {

// Draws a view and its subviews back to front, with their frames, alpha, backgrounds and the
// layer animations as presented at clock time `time`.
void drawViewTree(const View& view, Canvas& canvas, double time);

}  // namespace platform
