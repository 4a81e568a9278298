#pragma once

#include <opencv2/core.hpp>
#include <optional>
#include <string>

namespace platform {

// Session presets by name; each fixes the size of the pictures (landscape).
namespace CaptureSessionPreset {
inline constexpr const char* k1280x720 = "AVCaptureSessionPreset1280x720";
inline constexpr const char* kHigh = "AVCaptureSessionPresetHigh";
inline constexpr const char* kMedium = "AVCaptureSessionPresetMedium";

// The landscape picture size of a preset, or nothing for a name no camera knows.
std::optional<cv::Size> pictureSize(const std::string& preset);
}  // namespace CaptureSessionPreset

}  // namespace platform
