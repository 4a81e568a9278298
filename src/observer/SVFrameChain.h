#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <opencv2/core.hpp>
#include <utility>
#include <vector>

#include "platform/capture/CapturePixelBuffer.h"
#include "platform/imaging/BloomFilter.h"
#include "platform/imaging/Image.h"

// The picture steps of the observer's frame callback, on buffers kept from frame to frame: the
// camera frame, each ghost's picture merged in by maximum ("CIMaximumCompositing"), then grey
// ("CIColorControls", saturation 0, brightness 0, contrast 1) and "CIBloom" (radius 10,
// intensity 10) on one 8-bit channel, since everything after the composite is the same on R,
// G and B. The frame goes to grey straight from the camera's planes; only the ghosts' regions
// are made in colour, merged, then turned grey. A frame without ghosts whose camera picture
// comes back (the buffer's content key) is given the picture made of it before. One frame at a
// time.
class SVFrameChain {
 public:
  SVFrameChain();

  // Starts a frame from the camera's pixels, which must stay as they are until finish(). A
  // pixel format the chain cannot read gives an empty frame, which stays empty to the end.
  void begin(platform::CapturePixelBuffer& pixels);
  // Merges a ghost's picture (gray, placed on the frame) into the frame.
  void merge(const platform::Image& ghost);
  // Grey and bloom: the picture to show. Pictures are never changed once made: the display
  // keeps it while later frames go through, and its buffer is only reused once nobody else
  // holds it.
  std::shared_ptr<const platform::Image> finish();

 private:
  // The ghosts' regions in colour: the camera's pixels, every ghost merged in, then grey.
  void greyGhostRegions();
  // A buffer for the next shown picture that nobody but the chain holds, or a new one.
  cv::Mat& freeShownBuffer();

  // The picture made of a named camera picture, while it is among the latest ones.
  std::shared_ptr<const platform::Image> madeBefore(std::uint64_t contentKey) const;
  void keep(std::uint64_t contentKey, std::shared_ptr<const platform::Image> picture);

  platform::CapturePixelBuffer* pixels_ = nullptr;
  std::vector<platform::Image> ghosts_;
  // The pictures of the latest named camera pictures without ghosts, newest last.
  std::deque<std::pair<std::uint64_t, std::shared_ptr<const platform::Image>>> made_;
  cv::Mat grey_;
  cv::Mat colour_;
  platform::BloomFilter bloom_;
  std::vector<cv::Mat> shown_;
};
