#include "platform/imaging/ImageFilters.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "platform/imaging/BloomFilter.h"
#include "platform/imaging/VectorKernel.h"

namespace platform::ImageFilters {
namespace {

constexpr double kLumaRed = 0.2125;
constexpr double kLumaGreen = 0.7154;
constexpr double kLumaBlue = 0.0721;
// Pixels the Gaussian's kernel spans per standard deviation on each side.
constexpr double kSigmasReached = 3.0;
// `pixels` with `channels` channels; gray becomes opaque RGBA.
cv::Mat withChannels(const cv::Mat& pixels, int channels) {
  if (pixels.channels() == channels) return pixels;
  cv::Mat rgba;
  cv::cvtColor(pixels, rgba, cv::COLOR_GRAY2RGBA);
  return rgba;
}

// Row of a colour-controls matrix over (R, G, B, A, 1): the grey mix for `channel`, then
// brightness and contrast. Values of 8 bits, so the offset is scaled by 255.
cv::Vec<double, 5> controlsRow(int channel, double saturation, double brightness, double contrast) {
  const double luma[3] = {kLumaRed, kLumaGreen, kLumaBlue};
  cv::Vec<double, 5> row;
  for (int i = 0; i < 3; ++i) {
    row[i] = contrast * ((1 - saturation) * luma[i] + (i == channel ? saturation : 0.0));
  }
  row[3] = 0;
  row[4] = 255.0 * ((brightness - 0.5) * contrast + 0.5);
  return row;
}

// The Gaussian of gaussianBlur() on any pixel type; black beyond the edges.
cv::Mat blurred(const cv::Mat& pixels, double radius) {
  const int reach = gaussianBlurReach(radius);
  if (reach == 0) return pixels;
  cv::Mat out;
  cv::GaussianBlur(pixels, out, cv::Size(2 * reach + 1, 2 * reach + 1), radius, radius,
                   cv::BORDER_CONSTANT);
  return out;
}

// The luma weights in units of 1 / 10000: the luma x 10000 of an 8-bit RGB pixel is an
// integer below 2^24, so exact in float.
constexpr float kLumaRedTimes10000 = static_cast<float>(kLumaRed * 10000);
constexpr float kLumaGreenTimes10000 = static_cast<float>(kLumaGreen * 10000);
constexpr float kLumaBlueTimes10000 = static_cast<float>(kLumaBlue * 10000);

// Grey of `count` RGBA pixels: contrast x luma + offset, rounded half up and saturated. The
// luma is summed as an exact integer and scaled once, and half a step of that integer is added
// below the rounding point, so the pure grey (contrast 1, offset 0) rounds exactly. Sixteen
// pixels at a time on the vector unit every x86-64 has: one multiply-add of 16-bit pairs gives
// red and green, another blue, per pixel.
// NOLINTBEGIN(bugprone-implicit-widening-of-multiplication-result): offsets within one row of
// a picture, whose width cameras and decoders keep far below INT_MAX / 4
void greyPixels(const uchar* rgba, uchar* grey, int count, float scale, float bias) {
  const auto red = static_cast<short>(kLumaRedTimes10000);
  const auto green = static_cast<short>(kLumaGreenTimes10000);
  const auto blue = static_cast<short>(kLumaBlueTimes10000);
  const cv::v_int16x8 weights(red, green, blue, 0, red, green, blue, 0);
  const cv::v_float32x4 biasV = cv::v_setall_f32(bias), scaleV = cv::v_setall_f32(scale);
  const cv::v_float32x4 zero = cv::v_setzero_f32(), white = cv::v_setall_f32(255.0f);
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    cv::v_int32x4 levels[4];
    for (int q = 0; q < 4; ++q) {
      cv::v_uint16x8 first, second;  // two pixels each
      cv::v_expand(cv::v_load(rgba + 4 * (i + 4 * q)), first, second);
      const cv::v_int32x4 a = cv::v_dotprod(cv::v_reinterpret_as_s16(first), weights);
      const cv::v_int32x4 b = cv::v_dotprod(cv::v_reinterpret_as_s16(second), weights);
      cv::v_int32x4 ab0, ab1, redGreen, blueParts;
      cv::v_zip(a, b, ab0, ab1);
      cv::v_zip(ab0, ab1, redGreen, blueParts);
      const cv::v_float32x4 luma = cv::v_cvt_f32(redGreen + blueParts);
      levels[q] = cv::v_trunc(cv::v_min(cv::v_max((luma + biasV) * scaleV, zero), white));
    }
    cv::v_store(grey + i,
                cv::v_pack_u(cv::v_pack(levels[0], levels[1]), cv::v_pack(levels[2], levels[3])));
  }
  for (; i < count; ++i) {
    const uchar* p = rgba + 4 * i;
    const float luma = kLumaRedTimes10000 * static_cast<float>(p[0]) +
                       kLumaGreenTimes10000 * static_cast<float>(p[1]) +
                       kLumaBlueTimes10000 * static_cast<float>(p[2]);
    grey[i] = static_cast<uchar>(std::clamp((luma + bias) * scale, 0.0f, 255.0f));
  }
}
// NOLINTEND(bugprone-implicit-widening-of-multiplication-result)

// The grey of RGBA `rgba` into `grey` (CV_8UC1, same size).
void greyPicture(const cv::Mat& rgba, double brightness, double contrast, cv::Mat& grey) {
  grey.create(rgba.size(), CV_8UC1);
  const double offset = 255.0 * ((brightness - 0.5) * contrast + 0.5);
  if (contrast == 0) {
    grey.setTo(cv::saturate_cast<uchar>(offset));
    return;
  }
  const auto scale = static_cast<float>(contrast / 10000.0);
  const auto bias = static_cast<float>((offset + 0.5) * 10000.0 / contrast + 0.5);
  for (int y = 0; y < rgba.rows; ++y) {
    greyPixels(rgba.ptr<uchar>(y), grey.ptr<uchar>(y), rgba.cols, scale, bias);
  }
}

// `count` RGBA pixels made the maximum of themselves and a row of gray pixels, and opaque.
// NOLINTBEGIN(bugprone-implicit-widening-of-multiplication-result): offsets within one row of
// a picture, whose width cameras and decoders keep far below INT_MAX / 4
[[UMBRASCOPE_VECTOR_KERNEL]] void maximumOfGrayRow(const uchar* __restrict gray,
                                                   uchar* __restrict rgba, int count) {
  for (int x = 0; x < count; ++x) {
    uchar* p = rgba + 4 * x;
    p[0] = std::max(p[0], gray[x]);
    p[1] = std::max(p[1], gray[x]);
    p[2] = std::max(p[2], gray[x]);
    p[3] = 255;
  }
}
// NOLINTEND(bugprone-implicit-widening-of-multiplication-result)

}  // namespace

void maximumCompositingInto(cv::Mat& pixels, cv::Point origin, const Image& background) {
  const cv::Rect common = cv::Rect(origin, pixels.size()) & background.extent();
  if (common.empty()) return;
  const cv::Mat under = background.pixels()(common - background.origin());
  cv::Mat over = pixels(common - origin);
  if (under.channels() == over.channels()) {
    cv::max(over, under, over);
    return;
  }
  CV_Assert(under.channels() == 1 && over.channels() == 4);
  for (int y = 0; y < over.rows; ++y) {
    maximumOfGrayRow(under.ptr<uchar>(y), over.ptr<uchar>(y), over.cols);
  }
}

Image colorControls(const Image& image, double saturation, double brightness, double contrast) {
  if (image.empty()) return image;
  cv::Mat out;
  if (image.isGray()) {
    // A gray pixel is its own luma: saturation has nothing to act on.
    image.pixels().convertTo(out, CV_8U, contrast, 255.0 * ((brightness - 0.5) * contrast + 0.5));
    return Image(out, image.origin());
  }
  if (saturation == 0) {
    // The grey of grayControls() in R, G and B, alpha kept.
    greyPicture(image.pixels(), brightness, contrast, out);
    cv::Mat rgba(out.size(), CV_8UC4);
    const cv::Mat sources[] = {out, image.pixels()};
    const int fromTo[] = {0, 0, 0, 1, 0, 2, 4, 3};
    cv::mixChannels(sources, 2, &rgba, 1, fromTo, 4);
    return Image(rgba, image.origin());
  }
  cv::Matx<double, 4, 5> m;
  for (int c = 0; c < 3; ++c) {
    const auto row = controlsRow(c, saturation, brightness, contrast);
    for (int i = 0; i < 5; ++i) m(c, i) = row[i];
  }
  m(3, 3) = 1;  // alpha passes through
  cv::transform(image.pixels(), out, m);
  return Image(out, image.origin());
}

Image grayControls(const Image& image, double brightness, double contrast) {
  if (image.empty() || image.isGray()) return colorControls(image, 0, brightness, contrast);
  cv::Mat out;
  greyPicture(image.pixels(), brightness, contrast, out);
  return Image(out, image.origin());
}

void grayControlsInto(const cv::Mat& rgba, double brightness, double contrast, cv::Mat& grey) {
  greyPicture(rgba, brightness, contrast, grey);
}

int gaussianBlurReach(double radius) {
  return radius > 0 ? static_cast<int>(std::ceil(kSigmasReached * radius)) : 0;
}

Image gaussianBlur(const Image& image, double radius) {
  if (image.empty()) return image;
  return Image(blurred(image.pixels(), radius), image.origin());
}

Image bloom(const Image& image, double radius, double intensity) {
  if (image.empty()) return image;
  BloomFilter filter(radius, intensity);
  cv::Mat out;
  if (image.isGray()) {
    filter.apply(image.pixels(), out);
    return Image(out, image.origin());
  }
  // Colour channel by channel; the glow lights colours, not coverage, so alpha is kept.
  std::vector<cv::Mat> planes;
  cv::split(image.pixels(), planes);
  for (int c = 0; c < 3; ++c) filter.apply(planes[c], planes[c]);
  cv::merge(planes, out);
  return Image(out, image.origin());
}

Image sourceAtopCompositing(const Image& image, const Image& background) {
  if (background.empty()) return background;
  cv::Mat out = withChannels(background.pixels(), 4).clone();
  const cv::Rect common = image.extent() & background.extent();
  if (common.empty()) return Image(out, background.origin());
  const cv::Mat over = withChannels(image.pixels()(common - image.origin()), 4);
  cv::Mat target = out(common - background.origin());
  for (int y = 0; y < target.rows; ++y) {
    const auto* s = over.ptr<cv::Vec4b>(y);
    auto* d = target.ptr<cv::Vec4b>(y);
    for (int x = 0; x < target.cols; ++x) {
      const int sa = s[x][3];
      const int da = d[x][3];
      for (int ch = 0; ch < 3; ++ch) {
        // (S Da + D (255 - Sa)) / 255, rounded half up.
        const int sum = s[x][ch] * da + d[x][ch] * (255 - sa);
        d[x][ch] = static_cast<uchar>((2 * sum + 255) / 510);
      }
    }
  }
  return Image(out, background.origin());
}

}  // namespace platform::ImageFilters
