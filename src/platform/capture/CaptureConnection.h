#pragma once

#include <atomic>
#include <cstdint>
#include <opencv2/core.hpp>

#include "platform/capture/CaptureDevice.h"

namespace platform {

// Video orientations: how the device is held while its pictures are taken.
inline constexpr std::int32_t kVideoOrientationPortrait = 1;
inline constexpr std::int32_t kVideoOrientationPortraitUpsideDown = 2;
inline constexpr std::int32_t kVideoOrientationLandscapeRight = 3;
inline constexpr std::int32_t kVideoOrientationLandscapeLeft = 4;

// The link between a session's device and one output or preview. A video connection carries
// an orientation: the pictures are upright for a device held that way, so a portrait
// connection receives pictures as tall as the preset is wide.
class CaptureConnection {
 public:
  explicit CaptureConnection(MediaType type) : type_(type) {}

  MediaType mediaType() const { return type_; }
  bool isVideoOrientationSupported() const { return type_ == MediaType::Video; }
  std::int32_t videoOrientation() const { return orientation_.load(); }
  // Values outside 1..4 are ignored.
  void setVideoOrientation(std::int32_t orientation);

  // The picture size on this connection for a preset's landscape size.
  cv::Size pictureSize(cv::Size landscape) const;

 private:
  const MediaType type_;
  // Set on the main thread, read on the camera queue.
  std::atomic<std::int32_t> orientation_{kVideoOrientationLandscapeRight};
};

}  // namespace platform
