#pragma once

#include <QImage>
#include <QPoint>

namespace qtbackend {

// Copies `picture` (opaque RGB32) into the window's own pixels `shown` with its top left
// corner at `place`, clipped to them. False when `shown` is not of 32-bit pixels: the caller
// draws the picture with the toolkit then.
//
// The display server reads the window's pixels after every frame, which takes their cache
// lines from this core; stores that do not read a line before writing it (streaming stores)
// hand them back at half the cost of a plain copy.
bool copyIntoShownPixels(const QImage& picture, QImage& shown, QPoint place);

}  // namespace qtbackend
