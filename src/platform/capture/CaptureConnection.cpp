/*
 * Holds a connection's orientation, ignoring values out of range, and turns preset sizes to match
 * it: 1280x720 becomes 720x1280 for both portrait orientations and stays unchanged for the
 * landscape ones.
 */
#include "platform/capture/CaptureConnection.h"

namespace platform {

void CaptureConnection::setVideoOrientation(std::int32_t orientation) {
  if (orientation < kVideoOrientationPortrait || orientation > kVideoOrientationLandscapeLeft)
    return;
  orientation_.store(orientation);
}

cv::Size CaptureConnection::pictureSize(cv::Size landscape) const {
  const std::int32_t o = videoOrientation();
  const bool portrait = o == kVideoOrientationPortrait || o == kVideoOrientationPortraitUpsideDown;
  return portrait ? cv::Size(landscape.height, landscape.width) : landscape;
}

}  // namespace platform
