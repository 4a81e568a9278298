#pragma once

#include <opencv2/core.hpp>

#include "platform/capture/CapturePixelBuffer.h"
#include "platform/imaging/Image.h"

namespace platform {

// The picture of a camera pixel buffer as RGBA: BGRA buffers have their channels swapped,
// 4:2:0 bi-planar ones (video or full range) are converted from YCbCr. An unknown format
// gives an empty picture.
Image imageFromPixelBuffer(CapturePixelBuffer& buffer);

// The same into `rgba` (CV_8UC4), whose buffer is reused when it has the right size; false,
// with `rgba` untouched, for an unknown format.
bool pixelBufferToRGBA(CapturePixelBuffer& buffer, cv::Mat& rgba);

// The RGBA picture of `region` of the buffer (which must lie within it), as a view into
// `scratch`; empty for an unknown format. The same pixels pixelBufferToRGBA() gives there.
cv::Mat pixelBufferRegionToRGBA(CapturePixelBuffer& buffer, cv::Rect region, cv::Mat& scratch);

// The grey of the buffer's picture into `grey` (CV_8UC1): exactly
// ImageFilters::grayControls(brightness 0, contrast 1) of the RGBA picture, made straight from
// the luma and chroma planes for 4:2:0 buffers. `scratch` holds the RGBA picture of other
// formats. False, with `grey` untouched, for an unknown format.
bool pixelBufferToGrey(CapturePixelBuffer& buffer, cv::Mat& grey, cv::Mat& scratch);

}  // namespace platform
