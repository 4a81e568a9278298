#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "backends/devices/CaptureDeviceChoice.h"
#include "backends/qt/window/WindowRecording.h"
#include "backends/sensors/SensorChoice.h"

namespace platform {
class RealExecutor;
class Window;
}  // namespace platform

namespace qtbackend {

// The toolkit side of the desktop program: Qt's application object driving the app's main run
// loop, the desktop's platform (speaker, camera, microphone, settings, share layer) installed
// while it lives, the machine's sensors as chosen, and the window the screens are shown in. Ctrl+C
// and a polite kill close the window the normal way, so nothing is cut off mid-write; a program
// stuck on the way out ends anyway.
class QtDesktop {
 public:
  // `configDir` empty: the settings and accounts in the user's config folder.
  QtDesktop(int& argc, char** argv, std::shared_ptr<platform::RealExecutor> executor,
            const std::filesystem::path& configDir, const devices::CaptureDeviceOptions& capture,
            sensors::SensorChoice sensors = sensors::SensorChoice::Auto);
  ~QtDesktop();
  QtDesktop(const QtDesktop&) = delete;
  QtDesktop& operator=(const QtDesktop&) = delete;

  // Shows the window, calls `launch`, and runs the event loop until the window closes; answers
  // the exit code.
  int run(const std::shared_ptr<platform::Window>& window, const std::function<void()>& launch);
  // How the window records the session; set before run().
  void setRecording(WindowRecording recording);
  // A line shown over the picture for a few seconds, while the window is open.
  void notify(const std::string& text);
  // Frames the window showed, and over how many seconds, in the last run().
  std::size_t framesShown() const { return framesShown_; }
  double secondsShown() const { return secondsShown_; }
  // The user's videos folder (XDG), with a folder of the app's own in it.
  static std::filesystem::path videosFolder();

 private:
  struct Toolkit;
  std::unique_ptr<Toolkit> toolkit_;
  std::size_t framesShown_ = 0;
  double secondsShown_ = 0;
};

}  // namespace qtbackend
