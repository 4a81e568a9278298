#include "backends/headless/VirtualRoomCamera.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/Bundle.h"

namespace headless {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Picture pixels per unit of tan(angle) for a 360-pixel-wide portrait picture: the scale at
// which ghost placement draws a ghost five units away.
constexpr double kFocalFor360 = 308.3;
constexpr double kNoiseSigma = 2.0;

}  // namespace

std::filesystem::path VirtualRoomCamera::defaultPanorama() {
  return platform::Bundle::main().resourcePath() / "room" / "panorama.png";
}

VirtualRoomCamera::VirtualRoomCamera(std::filesystem::path panorama,
                                     platform::VirtualDevice& device)
    : path_(std::move(panorama)), device_(device) {}

std::optional<std::string> VirtualRoomCamera::open() {
  if (!panorama_.empty()) return std::nullopt;
  std::error_code ignored;
  if (std::filesystem::is_regular_file(path_, ignored)) {
    panorama_ = cv::imread(path_.string(), cv::IMREAD_COLOR);
  }
  if (panorama_.empty()) return "cannot read the room panorama " + path_.string();
  return std::nullopt;
}

cv::Mat VirtualRoomCamera::captureFrame(cv::Size size) {
  if (panorama_.empty()) throw platform::CaptureDeviceError("the room panorama is not loaded");
  cv::Mat picture = render(size, device_.pose());
  // Each pixel has either a brightening or a darkening part, so the two saturating steps are
  // the same as one signed addition, on 8 bits throughout.
  const Noise& noise = noiseFor(size);
  cv::add(picture, noise.brighter, picture);
  cv::subtract(picture, noise.darker, picture);
  return picture;
}

cv::Mat VirtualRoomCamera::render(cv::Size size, const platform::VirtualDevice::Pose& pose) {
  const double pitch = std::asin(std::clamp(pose.gravity.z, -1.0, 1.0));
  updateView(size, pose.heading, pitch);
  cv::Mat picture;
  cv::remap(panorama_, picture, view_.mapXY, view_.mapFraction, cv::INTER_LINEAR, cv::BORDER_WRAP);
  return picture;
}

void VirtualRoomCamera::updateView(cv::Size size, double heading, double pitch) {
  if (view_.size != size || view_.pitch != pitch) {
    const float focal =
        static_cast<float>(kFocalFor360 * std::min(size.width, size.height) / 360.0);
    const float cx = size.width / 2.0f, cy = size.height / 2.0f;
    const float cosPitch = static_cast<float>(std::cos(pitch)),
                sinPitch = static_cast<float>(std::sin(pitch));
    const float columnsPerRadian = static_cast<float>(panorama_.cols / (2 * kPi));
    const float rowsPerRadian = static_cast<float>(panorama_.rows / kPi);
    const float zenithRow = static_cast<float>(kPi / 2) * rowsPerRadian - 0.5f;
    view_.columns.create(size, CV_32FC1);
    view_.rows.create(size, CV_32FC1);
    for (int v = 0; v < size.height; ++v) {
      auto* xs = view_.columns.ptr<float>(v);
      auto* ys = view_.rows.ptr<float>(v);
      const float up = -(v + 0.5f - cy) / focal;
      // Tilt the ray (right, up, forward = 1) by the pitch; the heading turns it later.
      const float worldUp = up * cosPitch + sinPitch;
      const float worldForward = cosPitch - up * sinPitch;
      for (int u = 0; u < size.width; ++u) {
        const float right = (u + 0.5f - cx) / focal;
        xs[u] = std::atan2(right, worldForward) * columnsPerRadian - 0.5f;
        ys[u] = zenithRow - std::atan2(worldUp, std::hypot(right, worldForward)) * rowsPerRadian;
      }
    }
    view_.size = size;
    view_.pitch = pitch;
    view_.heading = -1;
  }
  if (view_.heading == heading) return;
  const double width = panorama_.cols;
  cv::Mat columns = view_.columns + heading / 360.0 * width;
  // Into [0, width): the relative columns lie within half a turn of the heading.
  cv::subtract(columns, width, columns, columns >= width);
  cv::add(columns, width, columns, columns < 0);
  cv::convertMaps(columns, view_.rows, view_.mapXY, view_.mapFraction, CV_16SC2);
  view_.heading = heading;
}

const VirtualRoomCamera::Noise& VirtualRoomCamera::noiseFor(cv::Size size) {
  if (noise_[0].brighter.size() != size) {
    // A fixed seed, and never the C library generator, whose draws the app's behaviour counts.
    cv::RNG rng(0x5eed);
    cv::Mat pattern(size, CV_16SC3);
    for (Noise& noise : noise_) {
      rng.fill(pattern, cv::RNG::NORMAL, 0, kNoiseSigma);
      pattern.convertTo(noise.brighter, CV_8U);
      cv::Mat(-pattern).convertTo(noise.darker, CV_8U);
    }
  }
  return noise_[frame_++ % noise_.size()];
}

}  // namespace headless
