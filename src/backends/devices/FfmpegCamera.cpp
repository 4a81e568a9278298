#include "backends/devices/FfmpegCamera.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "platform/exec/Clock.h"

namespace devices {
namespace {

bool isNumber(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](unsigned char c) { return std::isdigit(c) != 0; });
}

// A call into the decoder, whose failures the app knows as the camera's: an exception from
// its libraries must not end the camera's thread.
template <typename Call>
auto decoding(Call call) {
  try {
    return call();
  } catch (const platform::CaptureDeviceError&) {
    throw;
  } catch (const std::exception& error) {
    throw platform::CaptureDeviceError(std::string("the decoder failed: ") + error.what());
  } catch (...) {
    throw platform::CaptureDeviceError("the decoder failed");
  }
}

std::optional<PictureLayout> layoutOf(std::uint32_t pixelFormat) {
  if (pixelFormat == platform::kPixelFormat420YpCbCr8BiPlanarVideoRange) {
    return PictureLayout::Nv12VideoRange;
  }
  if (pixelFormat == platform::kPixelFormat420YpCbCr8BiPlanarFullRange) {
    return PictureLayout::Nv12FullRange;
  }
  if (pixelFormat == platform::kPixelFormat32BGRA) return PictureLayout::Bgra;
  return std::nullopt;
}

// The picture a camera is opened for before any is asked: VGA, which every webcam offers and
// which holds the usual session's picture upright or landscape.
const cv::Size kOpeningPicture(640, 480);

}  // namespace

FfmpegCamera::FfmpegCamera(std::string source,
                           const FfmpegCameraFunctions* (*decoders)(std::string*))
    : source_(std::move(source)),
      isFile_(!isCameraDevice(source_)),
      device_(isNumber(source_) ? "/dev/video" + source_ : source_),
      decoders_(decoders) {}

platform::Problem FfmpegCamera::undecodable(const std::string& file) {
  FfmpegCamera camera(file);
  if (auto opened = camera.open(); opened.failed()) return opened;
  try {
    camera.beginDelivery();
    camera.captureFrame(cv::Size(16, 16));
  } catch (const platform::CaptureDeviceError& error) {
    return platform::Problem("cannot decode " + file + ": " + error.what());
  }
  return platform::Problem::none();
}

bool FfmpegCamera::isCameraDevice(const std::string& source) {
  return isNumber(source) || source.rfind("/dev/video", 0) == 0;
}

platform::Problem FfmpegCamera::open() {
  using platform::Problem;
  if (video_) return Problem::none();
  std::error_code ignored;
  if (isFile_ && !std::filesystem::is_regular_file(source_, ignored)) {
    return Problem("no video file " + source_);
  }
  if (!isFile_ && !std::filesystem::exists(device_, ignored)) {
    return Problem("no camera " + device_);
  }
  std::string problem;
  module_ = decoders_(&problem);
  if (!module_) return Problem("cannot open " + source_ + ": " + problem);
  try {
    if (!isFile_) {
      cameraModes_ = cameraModes(device_);
      // A camera another program holds cannot stream: it is found out now, while the app can
      // still choose another.
      if (cameraModes_ && startCamera(kOpeningPicture, &problem)) return Problem::none();
      cameraModes_.reset();
      return Problem("cannot open " + source_);
    }
    video_ = module_->openMovieFile(source_, &problem);
    if (!video_) return Problem("cannot open " + source_);
    const double fps = video_->framesPerSecond();
    if (fps > 0 && std::isfinite(fps)) framesPerSecond_ = fps;
  } catch (const std::exception& error) {
    video_.reset();
    cameraModes_.reset();
    return Problem("cannot open " + source_ + ": " + error.what());
  }
  return Problem::none();
}

void FfmpegCamera::beginDelivery() {
  if (isFile_ && video_) rewind();
}

cv::Mat FfmpegCamera::captureFrame(cv::Size size) {
  takePicture(size);
  cv::Mat bgr(size, CV_8UC3);
  draw({PictureLayout::Bgr,
        size.width,
        size.height,
        {bgr.data, nullptr},
        {static_cast<int>(bgr.step), 0}});
  return bgr;
}

std::shared_ptr<platform::CapturePixelBuffer> FfmpegCamera::capturePixelBuffer(
    cv::Size size, std::uint32_t pixelFormat) {
  const std::optional<PictureLayout> layout = layoutOf(pixelFormat);
  const bool even = size.width % 2 == 0 && size.height % 2 == 0;
  if (!layout || (*layout != PictureLayout::Bgra && !even)) return nullptr;
  takePicture(size);
  auto buffer = platform::CapturePixelBuffer::create(pixelFormat, size);
  PictureTarget target{*layout, size.width, size.height, {}, {}};
  for (std::size_t plane = 0; plane < std::max<std::size_t>(1, buffer->planeCount()); ++plane) {
    const cv::Mat pixels = buffer->planeMat(plane);
    target.planes[plane] = pixels.data;
    target.bytesPerRow[plane] = static_cast<int>(pixels.step);
  }
  draw(target);
  return buffer;
}

void FfmpegCamera::takePicture(cv::Size size) {
  if (!module_) throw platform::CaptureDeviceError("the camera is not open");
  if (isFile_) {
    readFilePicture();
  } else {
    readCameraPicture(size);
  }
}

void FfmpegCamera::readFilePicture() {
  for (;;) {
    // The picture that is on screen at this moment of the clock; the file starts over at its
    // end.
    const long due = static_cast<long>(
        std::floor((platform::Clock::now() - startTime_) * framesPerSecond_ + 1e-6));
    if (holding_ || framesRead_ > due) return;
    if (decoding([&] { return video_->next(); })) {
      ++framesRead_;
      decodedAny_ = true;
      continue;
    }
    if (!decodedAny_) throw platform::CaptureDeviceError("the video file has no pictures");
    // A still, a film of one picture or one that cannot go back to its start: its last picture
    // stays on screen.
    if (framesRead_ <= 1) {
      holding_ = true;
      return;
    }
    rewind();
  }
}

bool FfmpegCamera::startCamera(cv::Size picture, std::string* problem) {
  const CameraMode mode = chooseCameraMode(*cameraModes_, picture).value_or(CameraMode{0, 0, 0});
  if (video_ && mode == cameraMode_) return true;
  video_.reset();
  video_ = decoding([&] { return module_->openCamera(device_, mode, problem); });
  cameraMode_ = mode;
  return video_ != nullptr;
}

void FfmpegCamera::readCameraPicture(cv::Size size) {
  // The first picture asked says the mode; the camera keeps it for the pictures of other sizes
  // asked with it.
  if (!pictureTime_) {
    std::string problem;
    if (!startCamera(size, &problem)) {
      throw platform::CaptureDeviceError("cannot open " + source_ + ": " + problem);
    }
  }
  const double now = platform::Clock::now();
  if (pictureTime_ == now) return;
  if (!decoding([&] { return video_->next(); })) {
    throw platform::CaptureDeviceError("the camera stopped delivering pictures");
  }
  pictureTime_ = now;
}

void FfmpegCamera::draw(const PictureTarget& target) {
  if (!decoding([&] { return video_->draw(target); })) {
    throw platform::CaptureDeviceError("the camera's picture cannot be converted");
  }
}

void FfmpegCamera::rewind() {
  decoding([&] { video_->rewind(); });
  startTime_ = platform::Clock::now();
  framesRead_ = 0;
  holding_ = false;
}

}  // namespace devices
