#pragma once

#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <vector>

#include "backends/devices/FfmpegCameraModule.h"

namespace devices {

// The capture modes of a V4L2 device; nothing when it cannot be opened or does not capture
// pictures. A size range is listed as its largest size.
std::optional<std::vector<CameraMode>> cameraModes(const std::string& device);

// The mode to ask for pictures of `picture`'s size (landscape or portrait, cut from the
// middle of the camera's): the smallest that holds the picture without enlarging it, a YUV
// format before MJPEG, which costs a decoding; without such a mode, the largest (YUV before
// MJPEG at one size). Nothing when no mode is of a format we read.
std::optional<CameraMode> chooseCameraMode(const std::vector<CameraMode>& offered,
                                           cv::Size picture);

}  // namespace devices
