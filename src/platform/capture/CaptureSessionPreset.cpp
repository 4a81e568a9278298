/*
 * Looks a preset name up in a fixed table, where kHigh and k1280x720 share one size and an
 * unlisted name gives nothing.
 */
#include "platform/capture/CaptureSessionPreset.h"

#include <map>

namespace platform::CaptureSessionPreset {

std::optional<cv::Size> pictureSize(const std::string& preset) {
  static const std::map<std::string, cv::Size> sizes = {
      {k1280x720, {1280, 720}},
      {kHigh, {1280, 720}},
      {kMedium, {480, 360}},
  };
  const auto found = sizes.find(preset);
  if (found == sizes.end()) return std::nullopt;
  return found->second;
}

}  // namespace platform::CaptureSessionPreset
