#pragma once

#include "platform/CapturePixelBuffer.h"
#include "platform/Image.h"

namespace platform {

// The picture of a camera pixel buffer as RGBA: BGRA buffers have their channels swapped,
// 4:2:0 bi-planar ones (video or full range) are converted from YCbCr. An unknown format
// gives an empty picture.
Image imageFromPixelBuffer(CapturePixelBuffer& buffer);

// The same into `rgba` (CV_8UC4), whose buffer is reused when it has the right size; false,
// with `rgba` untouched, for an unknown format.
bool pixelBufferToRGBA(CapturePixelBuffer& buffer, cv::Mat& rgba);

}  // namespace platform
