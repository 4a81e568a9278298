#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "platform/capture/CaptureFileOutputRecordingDelegate.h"
#include "platform/capture/CaptureOutput.h"
#include "platform/imaging/OpenCvFileIo.h"

namespace platform {

// Records the camera's pictures into a movie file (MPEG-4 video in .mov/.mp4, Motion JPEG in
// .avi) at the camera's 30 pictures per second, sized by the session preset and the
// connection's orientation. Like the phone's, it never overwrites a file; the movie takes its
// name only when the recording stops, so a crash never leaves half a movie under it.
class CaptureMovieFileOutput : public CaptureOutput {
 public:
  static std::shared_ptr<CaptureMovieFileOutput> create();

  // The path a "file://" URL names (percent escapes decoded); any other text is a path itself.
  static std::filesystem::path pathOfFileUrl(const std::string& url);

  // Starts recording to the file; the output must be attached to a session. When the file
  // cannot be written (it exists, its folder does not), the output does not record and the
  // delegate is told at once.
  void startRecording(const std::string& fileUrl,
                      std::shared_ptr<CaptureFileOutputRecordingDelegate> delegate);
  // Completes the file and tells the delegate. Nothing happens when not recording.
  void stopRecording();
  bool isRecording() const;

  void receiveFrame(const cv::Mat& bgr, double time) override;

 private:
  CaptureMovieFileOutput() : CaptureOutput(Kind::MovieFile) {}
  void notifyFinished(std::shared_ptr<CaptureFileOutputRecordingDelegate> delegate,
                      const std::string& fileUrl, std::optional<std::string> error);

  mutable std::mutex mutex_;  // guards the recording state below, written on the camera queue
  std::unique_ptr<VideoSink> movie_;  // while recording
  cv::Size frameSize_;
  std::string fileUrl_;
  std::filesystem::path partial_;  // where the movie is written until it stops
  std::shared_ptr<CaptureFileOutputRecordingDelegate> delegate_;
};

}  // namespace platform
