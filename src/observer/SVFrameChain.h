#pragma once

#include <memory>
#include <opencv2/core.hpp>
#include <vector>

#include "platform/BloomFilter.h"
#include "platform/CapturePixelBuffer.h"
#include "platform/Image.h"

// The picture steps of the observer's frame callback, on buffers kept from frame to frame: the
// camera frame as RGBA, each ghost's picture merged in by maximum ("CIMaximumCompositing"),
// then grey ("CIColorControls", saturation 0, brightness 0, contrast 1) and "CIBloom" (radius
// 10, intensity 10) on one 8-bit channel, since everything after the composite is the same on
// R, G and B. Only the ghosts' regions get per-ghost work. One frame at a time.
class SVFrameChain {
 public:
  SVFrameChain();

  // Starts a frame from the camera's pixels. A pixel format the chain cannot read gives an
  // empty frame, which stays empty to the end.
  void begin(platform::CapturePixelBuffer& pixels);
  // Merges a ghost's picture (gray, placed on the frame) into the frame.
  void merge(const platform::Image& ghost);
  // Grey and bloom: the picture to show. Pictures are never changed once made: the display
  // keeps it while later frames go through, and its buffer is only reused once nobody else
  // holds it.
  std::shared_ptr<const platform::Image> finish();

 private:
  // A buffer for the next shown picture that nobody but the chain holds, or a new one.
  cv::Mat& freeShownBuffer();

  cv::Mat frame_;
  bool hasFrame_ = false;
  cv::Mat grey_;
  platform::BloomFilter bloom_;
  std::vector<cv::Mat> shown_;
};
