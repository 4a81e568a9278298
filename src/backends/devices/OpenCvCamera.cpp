/*
 * Plays a camera or a video file through one interface. open() picks the source and its frame
 * rate, beginDelivery() starts a file from its first frame, and captureFrame() fetches a picture
 * and fits it to the asked size. A camera gives its next picture on each call, whereas a file is
 * read forward to the frame the clock calls for.
 */
#include "backends/devices/OpenCvCamera.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <opencv2/imgproc.hpp>

#include "platform/exec/Clock.h"

namespace devices {
namespace {

bool isNumber(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Scales the picture to cover `size` and keeps its centre.
cv::Mat fill(const cv::Mat& picture, cv::Size size) {
  cv::Mat bgr;
  if (picture.channels() == 1) {
    cv::cvtColor(picture, bgr, cv::COLOR_GRAY2BGR);
  } else if (picture.channels() == 4) {
    cv::cvtColor(picture, bgr, cv::COLOR_BGRA2BGR);
  } else {
    bgr = picture;
  }
  // The larger ratio covers both sides. A 640x480 picture for 360x480 has ratios 0.5625 and 1, so
  // it stays 640x480 and is cut from column 140.
  const double scale = std::max(static_cast<double>(size.width) / bgr.cols,
                                static_cast<double>(size.height) / bgr.rows);
  // Rounding up, with the asked size as the least, keeps the cut-out below within the scaled
  // picture.
  const cv::Size scaled(std::max(size.width, static_cast<int>(std::ceil(bgr.cols * scale))),
                        std::max(size.height, static_cast<int>(std::ceil(bgr.rows * scale))));
  cv::Mat resized;
  cv::resize(bgr, resized, scaled, 0, 0, scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
  const cv::Rect centre((scaled.width - size.width) / 2, (scaled.height - size.height) / 2,
                        size.width, size.height);
  // The copy frees the result from the larger scaled picture's memory.
  return resized(centre).clone();
}

}  // namespace

OpenCvCamera::OpenCvCamera(std::string source)
    : source_(std::move(source)), isFile_(!isCameraDevice(source_)) {}

bool OpenCvCamera::isCameraDevice(const std::string& source) {
  return isNumber(source) || source.rfind("/dev/video", 0) == 0;
}

std::optional<std::string> OpenCvCamera::open() {
  // Opening again keeps the running video and its position.
  if (video_) return std::nullopt;
  std::error_code ignored;
  const std::string device = isNumber(source_) ? "/dev/video" + source_ : source_;
  if (isFile_ && !std::filesystem::is_regular_file(source_, ignored)) {
    return "no video file " + source_;
  }
  if (!isFile_ && !std::filesystem::exists(device, ignored)) return "no camera " + device;
  std::string problem;
  const platform::OpenCvFileIo* io = platform::openCvFileIo(&problem);
  if (!io) return "cannot open " + source_ + ": " + problem;
  video_ = isFile_ ? io->openMovieFile(source_) : io->openCamera(device);
  if (!video_) return "cannot open " + source_;
  const double fps = video_->framesPerSecond();
  // A source that reports no usable rate keeps the default of 30.
  if (fps > 0 && std::isfinite(fps)) framesPerSecond_ = fps;
  return std::nullopt;
}

void OpenCvCamera::beginDelivery() {
  if (isFile_) rewind();
}

cv::Mat OpenCvCamera::captureFrame(cv::Size size) {
  if (!video_) throw platform::CaptureDeviceError("the camera is not open");
  cv::Mat picture;
  if (isFile_) {
    picture = readFileFrame();
  } else if (!video_->read(picture) || picture.empty()) {
    throw platform::CaptureDeviceError("the camera stopped delivering pictures");
  }
  return fill(picture, size);
}

cv::Mat OpenCvCamera::readFileFrame() {
  // The frame that is on screen at this moment of the clock; the file starts over at its end.
  const long due = static_cast<long>(
      std::floor((platform::Clock::now() - startTime_) * framesPerSecond_ + 1e-6));
  // At 30 frames per second, 0.1 s after the start, frame 3 is due, so reading goes on until four
  // frames are read. The small addend keeps a product such as 2.9999999 from falling back to frame
  // 2. If the due frame is already read, the latest one is given again.
  while (framesRead_ <= due) {
    cv::Mat next;
    if (!video_->read(next) || next.empty()) {
      // Nothing read since the start means an empty file; without this throw, rewinding and
      // retrying would never end.
      if (framesRead_ == 0) throw platform::CaptureDeviceError("the video file has no pictures");
      rewind();
      return readFileFrame();
    }
    latest_ = next;
    ++framesRead_;
  }
  return latest_;
}

void OpenCvCamera::rewind() {
  video_->rewind();
  // Clock and frame count restart together, because the due frame is counted from both.
  startTime_ = platform::Clock::now();
  framesRead_ = 0;
}

}  // namespace devices
