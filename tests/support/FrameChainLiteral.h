#pragma once

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "ghost/SVGhost.h"
#include "ghost/SVGhostFraming.h"
#include "platform/capture/CapturePixelBuffer.h"
#include "platform/capture/PixelBufferImage.h"
#include "platform/imaging/ImageFilters.h"

namespace testing_support {

// The observer's picture steps written literally, each as it reads, to hold the app's frame
// chain against (in tests) and to measure it against (in benchmarks): a frame-sized canvas of
// doubles and a full-frame blur per ghost, float RGBA between the steps, the bloom on R, G and
// B at full resolution, fresh buffers on every frame. Each step ends on 8-bit levels, as the
// app's pictures do.
class FrameChainLiteral {
 public:
  // Starts a frame from the camera's pixels, as float RGBA.
  void begin(platform::CapturePixelBuffer& pixels) {
    platform::imageFromPixelBuffer(pixels).pixels().convertTo(picture_, CV_32FC4);
    size_ = picture_.size();
  }

  // Merges the picture of a ghost whose transform() has just run for this frame: its latest
  // shape on a frame-sized canvas of doubles, to 8 bits, blurred over the whole frame, then the
  // channel-wise maximum.
  void merge(const SVGhost& ghost) {
    const cv::Mat_<double>& shape = ghost.deformedShape();
    const auto position = ghost.currentPos();
    const auto placement =
        SVGhostFraming::place(shape.size(), size_, SVGhostFraming::evenOffset(position.x),
                              SVGhostFraming::evenOffset(position.y));
    if (!placement) return;
    cv::Mat_<double> canvas(size_, 0.0);
    shape(placement->source).copyTo(canvas(placement->destinationRect()));
    const platform::Image picture = *SVGhost::CIImageFromMat(canvas);
    const platform::Image blurred = platform::ImageFilters::gaussianBlur(picture, kShapeBlur);
    cv::Mat gray, rgba;
    blurred.pixels().convertTo(gray, CV_32F);
    const cv::Mat opaque(size_, CV_32F, cv::Scalar(255));
    cv::merge(std::vector<cv::Mat>{gray, gray, gray, opaque}, rgba);
    cv::max(picture_, rgba, picture_);
  }

  // Grey, then bloom: the picture to show, 8-bit RGBA.
  cv::Mat finish() {
    greyControls();
    bloom();
    cv::Mat out;
    picture_.convertTo(out, CV_8UC4);
    return out;
  }

 private:
  static constexpr double kShapeBlur = 5.0;
  static constexpr double kBrightness = 0.0;
  static constexpr double kContrast = 1.0;
  static constexpr double kBloomRadius = 10.0;
  static constexpr double kBloomIntensity = 10.0;

  // A value rounded to the nearest 8-bit level.
  static float onLevels(double v) {
    return static_cast<float>(std::clamp(std::floor(v + 0.5), 0.0, 255.0));
  }

  // "CIColorControls" with saturation 0: every colour becomes the luma, then brightness and
  // contrast around mid grey. The luma is summed in units of 1 / 10000, where it is exact.
  void greyControls() {
    picture_.forEach<cv::Vec4f>([](cv::Vec4f& p, const int*) {
      const double luma = (2125.0 * p[0] + 7154.0 * p[1] + 721.0 * p[2]) / 10000.0;
      const float grey = onLevels(kContrast * (luma - 127.5) + 127.5 + 255.0 * kBrightness);
      p = cv::Vec4f(grey, grey, grey, p[3]);
    });
  }

  // "CIBloom" on each colour channel in [0, 1]: the bright pass blurred with sigma = radius
  // over 4 sigma, glow = 1 - e^(-0.4 intensity halo), screen-blended.
  void bloom() {
    std::vector<cv::Mat> planes;
    cv::split(picture_, planes);
    const int reach = static_cast<int>(std::ceil(4 * kBloomRadius));
    for (int c = 0; c < 3; ++c) {
      cv::Mat unit = planes[c] / 255.0;
      cv::Mat bright = cv::max(unit - 0.3, 0.0) / 0.7;
      cv::Mat halo, attenuation;
      cv::GaussianBlur(bright, halo, cv::Size(2 * reach + 1, 2 * reach + 1), kBloomRadius,
                       kBloomRadius, cv::BORDER_CONSTANT);
      cv::exp(halo * (-0.4 * kBloomIntensity), attenuation);
      cv::Mat glow = 1.0 - attenuation;
      cv::Mat out = unit + glow.mul(1.0 - unit);
      out.forEach<float>([](float& v, const int*) { v = onLevels(255.0 * v); });
      planes[c] = out;
    }
    cv::merge(planes, picture_);
  }

  cv::Mat picture_;
  cv::Size size_;
};

}  // namespace testing_support
