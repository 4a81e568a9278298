#pragma once

#include <optional>
#include <string>

namespace platform {

class CaptureMovieFileOutput;

// Told on the main thread when a movie recording starts and when its file is complete.
class CaptureFileOutputRecordingDelegate {
 public:
  virtual ~CaptureFileOutputRecordingDelegate() = default;
  virtual void didStartRecording(CaptureMovieFileOutput& /*output*/,
                                 const std::string& /*fileUrl*/) {}
  // `error` says why the recording failed or ended early; nothing when the file is complete.
  virtual void didFinishRecording(CaptureMovieFileOutput& output, const std::string& fileUrl,
                                  const std::optional<std::string>& error) = 0;
};

}  // namespace platform
