#pragma once

#include <opencv2/core.hpp>
#include <optional>

// Where a ghost's shape lands on a camera frame: the shape's centre goes to the frame's centre
// moved by even pixel offsets, and the part that falls outside the frame is cut away.
class SVGhostFraming {
 public:
  // The part of the shape to copy, and where its top-left corner goes on the frame.
  struct Placement {
    cv::Rect source;
    cv::Point destination;
    cv::Rect destinationRect() const { return {destination, source.size()}; }
  };

  // A picture offset as the frame uses it: truncated to an integer, then towards zero to an
  // even number (-3.7 gives -2, 3.7 gives 2, 1.2 gives 0).
  static int evenOffset(double offset);
  // Whether the shape is one the deformation and the placement can work with: blocks and
  // strips of at least one pixel, and no larger than the frame.
  static bool withinLimits(cv::Size shape, cv::Size frame);
  // The placement for offsets (o, t), or nothing when the shape lies entirely off the frame.
  // The shape's last row and column are never copied. Needs a shape within limits.
  static std::optional<Placement> place(cv::Size shape, cv::Size frame, int o, int t);
};
