#include "platform/ImageFilters.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace platform::ImageFilters {
namespace {

constexpr double kLumaRed = 0.2125;
constexpr double kLumaGreen = 0.7154;
constexpr double kLumaBlue = 0.0721;
// Pixels the Gaussian's kernel spans per standard deviation on each side.
constexpr double kSigmasReached = 3.0;
// Only what is brighter than this grey makes a bloom: a dim room keeps its contrast.
constexpr double kBloomThreshold = 0.3;
// The bloom's glow per unit of intensity and of halo: at intensity 10 a halo of a quarter
// white lifts what it covers 63 % of the way to white.
constexpr double kBloomGainPerIntensity = 0.4;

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

// The bloom of one 8-bit channel. The halo is kept in floating point: amplified 8-bit steps
// would show as rings.
cv::Mat bloomChannel(const cv::Mat& c, double radius, double intensity) {
  static const cv::Mat kBrightPass = [] {
    cv::Mat table(1, 256, CV_32F);
    for (int v = 0; v < 256; ++v) {
      table.at<float>(v) =
          static_cast<float>(std::max(v / 255.0 - kBloomThreshold, 0.0) / (1.0 - kBloomThreshold));
    }
    return table;
  }();
  cv::Mat bright, glow;
  cv::LUT(c, kBrightPass, bright);
  cv::exp(blurred(bright, radius) * (-kBloomGainPerIntensity * intensity), glow);

  // out = c + (1 - e^(-g halo)) (255 - c) = 255 - e^(-g halo) (255 - c)
  cv::Mat headroom, out;
  c.convertTo(headroom, glow.type(), -1.0, 255.0);
  cv::Mat(glow.mul(headroom)).convertTo(out, c.type(), -1.0, 255.0);
  return out;
}

}  // namespace

Image maximumCompositing(const Image& image, const Image& background) {
  if (image.empty()) return image;
  const int channels = std::max(image.pixels().channels(), background.pixels().channels());
  cv::Mat out = withChannels(image.pixels(), channels).clone();
  const cv::Rect common = image.extent() & background.extent();
  if (!common.empty()) {
    const cv::Mat under = withChannels(background.pixels()(common - background.origin()), channels);
    cv::Mat target = out(common - image.origin());
    cv::max(target, under, target);
  }
  return Image(out, image.origin());
}

Image colorControls(const Image& image, double saturation, double brightness, double contrast) {
  if (image.empty()) return image;
  cv::Mat out;
  if (image.isGray()) {
    // A gray pixel is its own luma: saturation has nothing to act on.
    image.pixels().convertTo(out, CV_8U, contrast, 255.0 * ((brightness - 0.5) * contrast + 0.5));
    return Image(out, image.origin());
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
  const auto row = controlsRow(0, 0, brightness, contrast);
  cv::Mat out;
  cv::transform(image.pixels(), out, cv::Matx<double, 1, 5>(row.val));
  return Image(out, image.origin());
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
  if (image.isGray()) return Image(bloomChannel(image.pixels(), radius, intensity), image.origin());
  // Colour channel by channel; the glow lights colours, not coverage, so alpha is kept.
  std::vector<cv::Mat> planes;
  cv::split(image.pixels(), planes);
  for (int c = 0; c < 3; ++c) planes[c] = bloomChannel(planes[c], radius, intensity);
  cv::Mat out;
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
