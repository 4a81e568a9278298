/*
 * Records a session's video frames into a movie file. startRecording() checks the target and opens
 * a partial file beside it, receiveFrame() appends to that file, and stopRecording() completes it
 * and moves it to its final name, so an unfinished movie never appears there. The open movie, its
 * frame size, paths and delegate share one mutex, and a non-null movie_ is what marks a recording
 * as running. Delegate calls go through the main run loop, outside the lock.
 */
#include "platform/capture/CaptureMovieFileOutput.h"

#include <cctype>
#include <opencv2/imgproc.hpp>
#include <system_error>

#include "platform/capture/CaptureSession.h"
#include "platform/exec/RunLoop.h"
#include "platform/exec/SharedSelf.h"
#include "platform/system/FileWriting.h"

namespace platform {
namespace {

// Frame times are not used: 90 frames make three seconds of movie, however far apart they arrived.
constexpr double kFramesPerSecond = 30.0;

int codecFor(const std::filesystem::path& path) {
  // Lower-cased so that ".AVI" also selects MJPG; other extensions, or none, get mp4v.
  std::string extension = path.extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".avi" ? fourCharacterCode("MJPG") : fourCharacterCode("mp4v");
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::shared_ptr<CaptureMovieFileOutput> CaptureMovieFileOutput::create() {
  return std::shared_ptr<CaptureMovieFileOutput>(new CaptureMovieFileOutput());
}

std::filesystem::path CaptureMovieFileOutput::pathOfFileUrl(const std::string& url) {
  static const std::string kScheme = "file://";
  // Text without the scheme is taken as a plain path, with its percent signs left alone.
  if (url.rfind(kScheme, 0) != 0) return url;
  std::string path;
  for (std::size_t i = kScheme.size(); i < url.size(); ++i) {
    // "%20" becomes 2 * 16 + 0 = 32, a space; a percent sign without two hex digits after it is
    // copied as it stands.
    if (url[i] == '%' && i + 2 < url.size() && hexValue(url[i + 1]) >= 0 &&
        hexValue(url[i + 2]) >= 0) {
      path += static_cast<char>(hexValue(url[i + 1]) * 16 + hexValue(url[i + 2]));
      i += 2;
    } else {
      path += url[i];
    }
  }
  return path;
}

void CaptureMovieFileOutput::startRecording(
    const std::string& fileUrl, std::shared_ptr<CaptureFileOutputRecordingDelegate> delegate) {
  // A start during a recording is ignored, and its delegate hears nothing.
  if (isRecording()) return;
  const std::filesystem::path path = pathOfFileUrl(fileUrl);
  const auto attached = session();
  std::optional<std::string> error;
  std::error_code ignored;
  if (!attached) {
    error = "the movie output is not attached to a session";
  } else if (std::filesystem::exists(path, ignored)) {
    error = "a file already exists at " + path.string();
  } else if (!std::filesystem::is_directory(path.parent_path().empty() ? "." : path.parent_path(),
                                            ignored)) {
    error = "no folder for " + path.string();
  } else if (std::string problem; const auto partial = temporaryFileBeside(path, &problem)) {
    // Held until the movie and its fields are set, so a frame on another thread sees either no
    // recording or a complete one.
    std::lock_guard lock(mutex_);
    frameSize_ = connection()->pictureSize(attached->pictureSize());
    const OpenCvFileIo* io = openCvFileIo(&problem);
    if (io) {
      movie_ = io->createMovieFile(partial->string(), codecFor(path), kFramesPerSecond, frameSize_);
    }
    if (movie_) {
      fileUrl_ = fileUrl;
      partial_ = *partial;
      delegate_ = delegate;
    } else {
      std::filesystem::remove(*partial, ignored);
      error = "cannot write a movie at " + path.string() + (io ? "" : ": " + problem);
    }
  } else {
    error = problem;
  }
  if (error) {
    // A failed start is reported through didFinishRecording() alone, without a didStartRecording()
    // before it.
    notifyFinished(std::move(delegate), fileUrl, std::move(error));
    return;
  }
  RunLoop::performOnMain(
      [self = sharedSelf(this), delegate, fileUrl] {
        if (delegate) delegate->didStartRecording(*self, fileUrl);
      },
      RunLoop::Wait::No);
}

void CaptureMovieFileOutput::stopRecording() {
  std::shared_ptr<CaptureFileOutputRecordingDelegate> delegate;
  std::string fileUrl;
  std::filesystem::path partial;
  {
    std::lock_guard lock(mutex_);
    // Of two competing stops only the first finds a movie, so the delegate is told once.
    if (!movie_) return;
    // Must come before the move, which would otherwise put an incomplete file in place.
    movie_.reset();  // completes the file
    delegate = std::move(delegate_);
    fileUrl = std::move(fileUrl_);
    partial = std::move(partial_);
  }
  std::optional<std::string> error;
  // The target was free at the start, but a file may have appeared there since; when the move
  // fails, the partial file is removed and the delegate gets the reason.
  if (const auto moved = moveIntoPlace(partial, pathOfFileUrl(fileUrl), ExistingFile::Keep);
      !moved) {
    error = moved.error;
    std::error_code ec;
    std::filesystem::remove(partial, ec);
  }
  notifyFinished(std::move(delegate), fileUrl, std::move(error));
}

bool CaptureMovieFileOutput::isRecording() const {
  std::lock_guard lock(mutex_);
  return movie_ != nullptr;
}

void CaptureMovieFileOutput::receiveFrame(const cv::Mat& bgr, double /*time*/) {
  std::lock_guard lock(mutex_);
  if (!movie_) return;
  if (bgr.size() == frameSize_) {
    movie_->write(bgr);
  } else {
    // The preset changed while recording: the file keeps the size it began with.
    cv::Mat resized;
    // The picture is stretched to fit: a 640x480 frame fills a 1280x720 movie without keeping its
    // proportions.
    cv::resize(bgr, resized, frameSize_, 0, 0, cv::INTER_AREA);
    movie_->write(resized);
  }
}

void CaptureMovieFileOutput::notifyFinished(
    std::shared_ptr<CaptureFileOutputRecordingDelegate> delegate, const std::string& fileUrl,
    std::optional<std::string> error) {
  if (!delegate) return;
  RunLoop::performOnMain(
      [self = sharedSelf(this), delegate = std::move(delegate), fileUrl, error = std::move(error)] {
        delegate->didFinishRecording(*self, fileUrl, error);
      },
      RunLoop::Wait::No);
}

}  // namespace platform
