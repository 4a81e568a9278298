#pragma once

#include <opencv2/core.hpp>
#include <optional>
#include <string>

namespace sensors {

// How a sensor chip sits in the device: the rotation that takes its readings into the device's
// frame (x to the right of the screen, y to its top, z out of it towards the user), as the
// kernel's mount_matrix and systemd's ACCEL_MOUNT_MATRIX write it, row by row:
// "0, 1, 0; 1, 0, 0; 0, 0, -1". Nothing for a text that is not nine numbers, or for a matrix
// that is no rotation (its rows not of unit length and square to each other, within a little),
// which would bend the readings rather than turn them.
std::optional<cv::Matx33d> parseMountMatrix(const std::string& text);

}  // namespace sensors
