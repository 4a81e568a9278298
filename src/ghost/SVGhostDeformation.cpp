#include "ghost/SVGhostDeformation.h"

#include <algorithm>
#include <cassert>

#include "platform/exec/Random.h"

namespace {

constexpr int kBlocksPerSide = 15;
constexpr int kStripsAcross = 30;
constexpr double kJitter = 30.0;      // block shifts from -15 to +15 gray levels
constexpr double kFadeSeconds = 6.0;  // fade-in and fade-out time
// Overall brightness: 0.8 of the shape's mean, give or take 0.1 per flicker.
constexpr double kBrightness = 0.8;
constexpr double kBrightnessSpread = 0.2;

// The shape at half brightness, between a band of black rows above and one below so that a
// strip can be offset vertically by up to the shape's height; each block moved by a random
// shift. Black stays black, and the last row and column belong to no block.
cv::Mat_<double> jitteredBlocks(const cv::Mat_<double>& shape) {
  const int rows = shape.rows, cols = shape.cols;
  const int bh = rows / kBlocksPerSide, bw = cols / kBlocksPerSide;
  cv::Mat_<double> jittered(3 * rows, cols, 0.0);
  for (int a = 0; a < rows; a += bh) {
    for (int c = 0; c < cols; c += bw) {
      const double shift = (platform::Random::uniform() - 0.5) * kJitter;
      const int rowEnd = std::min(a + bh, rows - 1), colEnd = std::min(c + bw, cols - 1);
      for (int y = a; y < rowEnd; ++y) {
        const double* in = shape[y];
        double* out = jittered[rows + y];
        for (int x = c; x < colEnd; ++x) {
          const double b = in[x] * 0.5;
          out[x] = b > 0 ? std::max(std::min(b + shift, 255.0), 0.0) : 0.0;
        }
      }
    }
  }
  return jittered;
}

// The jittered shape copied strip by strip, each strip moved by its offset. The leftmost strip,
// the columns after the last strip and the last row stay black.
cv::Mat_<double> stripCopy(const cv::Mat_<double>& jittered, const cv::Mat_<double>& offsets,
                           int rows, int cols) {
  cv::Mat_<double> out(rows, cols, 0.0);
  const int sw = cols / kStripsAcross;
  if (!(sw < cols - sw)) return out;
  for (int k = 0, j = 0; j + sw < cols - sw; ++k, j = k * sw) {
    // An offset larger than the black bands would read outside the padded shape.
    const int d = std::clamp(static_cast<int>(offsets(k)), -rows, rows);
    const cv::Range columns(j + sw, std::min(j + 2 * sw, cols - 1));
    jittered(cv::Range(rows + d, 2 * rows - 1 + d), columns)
        .copyTo(out(cv::Range(0, rows - 1), columns));
  }
  return out;
}

}  // namespace

cv::Mat_<double> SVGhostDeformation::deform(const cv::Mat_<double>& shape,
                                            const cv::Mat_<double>& stripOffsets, double meanLevel,
                                            double fade) {
  assert(shape.rows >= kBlocksPerSide && shape.cols >= kStripsAcross);
  assert(stripOffsets.rows == shape.cols);
  cv::Mat_<double> deformed =
      stripCopy(jitteredBlocks(shape), stripOffsets, shape.rows, shape.cols);

  const double u = platform::Random::uniform();
  const double m = cv::mean(deformed)[0];
  // An all-black shape has no brightness to scale (0 / 0): it stays black.
  if (m > 0) {
    deformed *=
        meanLevel * ((kBrightnessSpread * u - kBrightnessSpread / 2 + kBrightness) * fade) / m;
  }
  return deformed;
}

double SVGhostDeformation::fade(double now, double bornDate, double deathDate) {
  return std::min(std::min((now - bornDate) / kFadeSeconds, (deathDate - now) / kFadeSeconds), 1.0);
}
