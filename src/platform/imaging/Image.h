#pragma once

#include <cstdint>
#include <filesystem>
#include <opencv2/core.hpp>
#include <optional>
#include <string>

namespace platform {

// An 8-bit picture placed at an integer origin of an otherwise endless plane of transparent
// black, like a filter recipe with an extent: a ghost that covers a corner of the frame is a
// picture of that corner, and work on it touches only that corner.
//
// Pixels are gray (CV_8UC1) or RGBA with premultiplied alpha (CV_8UC4, red first); a gray
// pixel g reads as the opaque colour (g, g, g, 255). They are never changed after
// construction: filters make new pictures, so copies may share them across threads.
class Image {
 public:
  Image() = default;
  // `pixels` must be CV_8UC1 or CV_8UC4.
  explicit Image(cv::Mat pixels, cv::Point origin = {});

  // A PNG or BMP file: gray files stay gray, colour ones become premultiplied RGBA. Nothing,
  // with the reason naming the file, when it is missing, of another kind, beyond the bounds
  // of a picture or damaged.
  [[nodiscard]] static std::optional<Image> fromFile(const std::filesystem::path& file,
                                                     std::string* error = nullptr);

  const cv::Mat& pixels() const { return pixels_; }
  cv::Point origin() const { return origin_; }
  // Where the pixels lie on the plane.
  cv::Rect extent() const { return {origin_, pixels_.size()}; }
  bool empty() const { return pixels_.empty(); }
  bool isGray() const { return pixels_.channels() == 1; }
  // Tells pictures apart for those who keep what they made of one (a drawing at a size):
  // copies share it, every picture constructed with pixels has its own, never reused.
  std::uint64_t id() const { return id_; }

  // The part of the plane in `area`, as RGBA: (0, 0, 0, 0) outside the extent.
  cv::Mat_<cv::Vec4b> toRGBA(cv::Rect area) const;
  // The frame [0, size) of the plane, as RGBA.
  cv::Mat_<cv::Vec4b> toRGBA(cv::Size size) const { return toRGBA(cv::Rect({0, 0}, size)); }

 private:
  cv::Mat pixels_;
  cv::Point origin_;
  std::uint64_t id_ = 0;
};

}  // namespace platform
