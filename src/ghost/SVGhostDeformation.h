#pragma once

#include <opencv2/core.hpp>

// One flicker of a ghost's shape: the shape at half brightness, each block of it shifted by a
// random amount, copied strip by strip, then scaled so that its mean follows the ghost's life.
class SVGhostDeformation {
 public:
  // The deformed shape (same size as `shape`). Draws one uniform value per block, row blocks
  // outer and column blocks inner, then one for the brightness. `stripOffsets` holds a
  // vertical offset per column strip, `meanLevel` the shape's own mean. A shape whose result is
  // all black stays black.
  static cv::Mat_<double> deform(const cv::Mat_<double>& shape,
                                 const cv::Mat_<double>& stripOffsets, double meanLevel,
                                 double fade);
  // How visible a ghost is at `now`: rising over its first 6 s, falling over its last 6 s,
  // 1 in between.
  static double fade(double now, double bornDate, double deathDate);
};
