/*
 * Turns decoded files into gray or premultiplied RGBA pictures placed on a plane, and cuts RGBA
 * windows out of that plane. Loading runs from the bounded decoder through a depth check to
 * normalise(), whose results have the pixel types the constructor asserts.
 */
#include "platform/imaging/Image.h"

#include <atomic>
#include <cassert>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/imaging/ImageDecoding.h"

namespace platform {
namespace {

// Any decoded picture as gray or premultiplied RGBA, 8 bits.
cv::Mat normalise(const cv::Mat& decoded) {
  cv::Mat eight = decoded;
  // 65535 / 257 is 255, so full 16-bit white stays full white.
  if (decoded.depth() == CV_16U) decoded.convertTo(eight, CV_8U, 1.0 / 257.0);
  switch (eight.channels()) {
    case 1:
      return eight;
    case 3: {
      cv::Mat rgba;
      cv::cvtColor(eight, rgba, cv::COLOR_BGR2RGBA);
      return rgba;
    }
    case 4: {
      cv::Mat rgba, premultiplied;
      cv::cvtColor(eight, rgba, cv::COLOR_BGRA2RGBA);
      cv::cvtColor(rgba, premultiplied, cv::COLOR_RGBA2mRGBA);
      return premultiplied;
    }
    default:
      return {};
  }
}

}  // namespace

Image::Image(cv::Mat pixels, cv::Point origin) : pixels_(std::move(pixels)), origin_(origin) {
  static std::atomic<std::uint64_t> made{0};
  // Counting starts at 1, leaving 0 to default-constructed images; the atomic keeps ids distinct
  // across threads.
  id_ = ++made;
  assert(pixels_.empty() || pixels_.type() == CV_8UC1 || pixels_.type() == CV_8UC4);
}

std::optional<Image> Image::fromFile(const std::filesystem::path& file, std::string* error) {
  const DecodedImage decoded =
      readImageFile(file, {ImageFormat::Png, ImageFormat::Bmp}, cv::IMREAD_UNCHANGED);
  if (!decoded.error.empty()) {
    if (error) *error = decoded.error;
    return std::nullopt;
  }
  if (decoded.pixels.depth() != CV_8U && decoded.pixels.depth() != CV_16U) {
    if (error) *error = file.string() + ": neither 8 nor 16 bits a sample";
    return std::nullopt;
  }
  cv::Mat pixels = normalise(decoded.pixels);
  if (pixels.empty()) return std::nullopt;
  return Image(std::move(pixels));
}

cv::Mat_<cv::Vec4b> Image::toRGBA(cv::Rect area) const {
  cv::Mat_<cv::Vec4b> out(area.size(), cv::Vec4b(0, 0, 0, 0));
  const cv::Rect common = extent() & area;
  if (common.empty()) return out;
  const cv::Mat source = pixels_(common - origin_);
  // A view with the size and type the calls below ask for, so they write into `out` instead of
  // allocating. With the origin at (100, 50) and an area from (90, 40), the overlap starts at (0,
  // 0) of the pixels and (10, 10) here.
  cv::Mat target = out(common - area.tl());
  if (isGray()) {
    cv::cvtColor(source, target, cv::COLOR_GRAY2RGBA);
  } else {
    source.copyTo(target);
  }
  return out;
}

}  // namespace platform
