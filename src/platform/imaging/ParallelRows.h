#pragma once

#include <opencv2/core/utility.hpp>

namespace platform {

// Calls `body(begin, end)` on stripes of the rows [0, count), shared among OpenCV's threads.
// A few stripes per thread: a thread held up by other work (a picture being encoded, the
// audio) leaves the rest of its share to the others, and the work a stripe sets up for itself
// (its scratch rows) stays rare.
template <typename Body>
void forEachRowStripe(int count, Body body) {
  constexpr int kStripesPerThread = 4;
  cv::parallel_for_(
      cv::Range(0, count), [&](const cv::Range& rows) { body(rows.start, rows.end); },
      kStripesPerThread * cv::getNumThreads());
}

}  // namespace platform
