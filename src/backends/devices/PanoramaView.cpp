/*
 * Renders the part of a panorama seen at a given heading and pitch by sampling it through two
 * coordinate maps. The work is cached in stages: aim() rebuilds the maps when picture size or
 * pitch changes, turn() only shifts the columns for a new heading, and the panorama is resampled
 * only after one of these. aim() must come before turn(), which reads the relative columns it
 * leaves.
 */
#include "backends/devices/PanoramaView.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "platform/imaging/VectorKernel.h"

namespace devices {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Picture pixels per unit of tan(angle) for a 360-pixel-wide picture: the scale at which ghost
// placement draws a ghost five units away.
constexpr double kFocalFor360 = 308.3;

// Every relative column moved by `offset` and wrapped into [0, width): the relative columns
// lie within half a turn, and the offset within a turn, of zero.
[[UMBRASCOPE_VECTOR_KERNEL]] void shiftColumns(const float* relative, int count, float offset,
                                               float width, float* shifted) {
  for (int i = 0; i < count; ++i) {
    float column = relative[i] + offset;
    // One correction each way is enough given the input ranges. With a width of 360, 100 + 300 =
    // 400 becomes 40, and -100 + 30 = -70 becomes 290.
    column -= column >= width ? width : 0.0f;
    column += column < 0.0f ? width : 0.0f;
    shifted[i] = column;
  }
}

}  // namespace

double PanoramaView::fieldOfView(cv::Size pictureSize) {
  // The focal length follows the shorter side, so turning the picture upright or landscape keeps
  // the scale. A 360x640 picture has a focal length of 308.3 and sees about 60.6 degrees across.
  const double focal = kFocalFor360 * std::min(pictureSize.width, pictureSize.height) / 360.0;
  return 2 * std::atan(pictureSize.width / 2.0 / focal) * 180.0 / kPi;
}

void PanoramaView::render(cv::Size pictureSize, double heading, double pitch, cv::Mat& view) {
  if (pictureSize != pictureSize_ || pitch != pitch_ || relativeColumns_.empty()) {
    aim(pictureSize, pitch);
  }
  if (!sampled_ || heading != heading_) {
    turn(heading);
    // Wrapping lets a sample between the last column and the first blend both, so no seam shows
    // there.
    cv::remap(panorama_, lastView_, columns_, rows_, cv::INTER_LINEAR, cv::BORDER_WRAP);
    sampled_ = true;
  }
  // The caller gets a copy, so drawing on it leaves the cached picture intact for the next call.
  lastView_.copyTo(view);
}

void PanoramaView::aim(cv::Size pictureSize, double pitch) {
  const cv::Size panoramaSize = panorama_.size();
  const cv::Size samples(pictureSize.width / pixelsPerSample_,
                         pictureSize.height / pixelsPerSample_);
  const float focal =
      static_cast<float>(kFocalFor360 * std::min(pictureSize.width, pictureSize.height) / 360.0);
  const float cx = static_cast<float>(pictureSize.width) / 2.0f,
              cy = static_cast<float>(pictureSize.height) / 2.0f;
  const float step = static_cast<float>(pixelsPerSample_);
  const float cosPitch = static_cast<float>(std::cos(pitch)),
              sinPitch = static_cast<float>(std::sin(pitch));
  const float columnsPerRadian = static_cast<float>(panoramaSize.width / (2 * kPi));
  const float rowsPerRadian = static_cast<float>(panoramaSize.height / kPi);
  // Comes to half the panorama's height less half a pixel, the row of a level ray: 89.5 for 180
  // rows.
  const float zenithRow = static_cast<float>(kPi / 2) * rowsPerRadian - 0.5f;
  relativeColumns_.create(samples, CV_32FC1);
  rows_.create(samples, CV_32FC1);
  for (int v = 0; v < samples.height; ++v) {
    auto* xs = relativeColumns_.ptr<float>(v);
    auto* ys = rows_.ptr<float>(v);
    // Taken at the sample's centre, and negated because rows count downwards.
    const float up = -((static_cast<float>(v) + 0.5f) * step - cy) / focal;
    // Tilt the ray (right, up, forward = 1) by the pitch; the heading turns it later.
    const float worldUp = up * cosPitch + sinPitch;
    const float worldForward = cosPitch - up * sinPitch;
    for (int u = 0; u < samples.width; ++u) {
      const float right = ((static_cast<float>(u) + 0.5f) * step - cx) / focal;
      // Pixel centres lie at whole coordinates in remap, hence the half pixel taken off.
      xs[u] = std::atan2(right, worldForward) * columnsPerRadian - 0.5f;
      ys[u] = zenithRow - std::atan2(worldUp, std::hypot(right, worldForward)) * rowsPerRadian;
    }
  }
  columns_.create(samples, CV_32FC1);
  pictureSize_ = pictureSize;
  pitch_ = pitch;
  // Forces render() to turn and resample even when the heading has not changed.
  sampled_ = false;
}

void PanoramaView::turn(double heading) {
  const double width = panorama_.cols;
  const double turns = heading / 360.0;
  // Whole turns are dropped, which shiftColumns relies on: a heading of -90 gives 0.75 of the
  // width, as 270 does.
  const auto offset = static_cast<float>((turns - std::floor(turns)) * width);
  for (int v = 0; v < columns_.rows; ++v) {
    shiftColumns(relativeColumns_.ptr<float>(v), columns_.cols, offset, static_cast<float>(width),
                 columns_.ptr<float>(v));
  }
  heading_ = heading;
}

}  // namespace devices
