#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backends/video/VideoFrame.h"
#include "programs/recording/SessionRecorder.h"

namespace desktop {

// The window's record toggle: a movie of the session, at the window's size, into the videos
// folder as Umbrascope_NNNN.mp4. The encoder works on a thread of its own; frames it has no
// room for are dropped rather than kept. A failure stops the movie with a message, keeps what
// was recorded and leaves the app running. Used on the GUI thread.
class DesktopRecording {
 public:
  using Notify = std::function<void(const std::string& text)>;
  // A movie begun, or ended in `file` (empty when it was not saved).
  using Observe = std::function<void(bool started, const std::filesystem::path& file)>;

  DesktopRecording(std::filesystem::path folder, Notify notify, Observe observe);
  ~DesktopRecording();
  DesktopRecording(const DesktopRecording&) = delete;
  DesktopRecording& operator=(const DesktopRecording&) = delete;

  void toggle();
  void frameShown(const video::VideoFrame& frame, double time);
  // Since when it records, on the app's clock.
  std::optional<double> since() const { return since_; }
  // Ends a movie in progress (the window closes).
  void finish();

 private:
  void stop(double time);
  void tell(const std::string& text, bool problem);

  const std::filesystem::path folder_;
  const Notify notify_;
  const Observe observe_;
  std::optional<double> since_;
  std::unique_ptr<SessionRecorder> recorder_;  // made with the first frame's size
};

}  // namespace desktop
