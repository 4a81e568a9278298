#include "programs/desktop/DesktopProgram.h"

#include <cstdio>
#include <opencv2/core.hpp>
#include <optional>

#include "app/SVApplication.h"
#include "backends/qt/window/QtDesktop.h"
#include "backends/sensors/SensorChoice.h"
#include "kr/capture/KR_Frame.h"
#include "platform/exec/RealExecutor.h"
#include "platform/system/Bundle.h"
#include "programs/desktop/DesktopJournal.h"
#include "programs/desktop/DesktopRecording.h"

namespace desktop {
int runProgram(const LaunchOptions& options, int argc, char** argv) {
  // A frame's chain takes a third of a millisecond on one core; OpenCV's worker threads would
  // save a little of it and spin between frames, which costs more CPU than they save.
  cv::setNumThreads(1);
  auto executor = std::make_shared<platform::RealExecutor>();
  platform::Executor::install(executor);
  platform::Bundle::configure(platform::Bundle::defaultResourceDir(), options.language);
  qtbackend::QtDesktop toolkit(
      argc, argv, executor, options.configDir,
      {options.camera, options.microphone, options.cameraFieldOfView},
      sensors::sensorChoiceNamed(options.sensors).value_or(sensors::SensorChoice::Auto));
  // Opened on the journal, the window looks back at sessions rather than hunting: it keeps
  // no session of its own, which would only list an empty one first.
  std::optional<DesktopJournal> journal;
  if (!options.journal) journal.emplace(options);
  DesktopRecording recording(
      qtbackend::QtDesktop::videosFolder(),
      [&toolkit](const std::string& text) { toolkit.notify(text); },
      [&journal](bool started, const std::filesystem::path& file) {
        if (journal) journal->recording(started, file);
      });
  toolkit.setRecording({[&recording](const video::VideoFrame& frame, double time) {
                          recording.frameShown(frame, time);
                        },
                        [&recording] { recording.toggle(); },
                        [&recording] { return recording.since(); }});
  int rc = 0;
  {
    SVApplication app(options.journal ? platform::Window::kJournalScreen : "init");
    rc = toolkit.run(app.window(), [&app, &recording, &options] {
      app.launch();
      if (options.record) recording.toggle();
    });
    // Closing the window or Ctrl+C ends the movie playable.
    recording.finish();
  }
  executor->joinBackgroundThreads();
  if (options.frameStats) {
    // Before a camera frame's picture is shown some means are 0/0: rather say so than print them.
    if (KR_Frame::allStatsFed()) {
      KR_Frame::displayStat();
    } else {
      std::printf("umbrascope: no camera frame was shown, so no frame statistics\n");
    }
    const double seconds = toolkit.secondsShown();
    std::printf("umbrascope: the window showed %zu frames in %.1f s (%.1f a second)\n",
                toolkit.framesShown(), seconds,
                seconds > 0 ? static_cast<double>(toolkit.framesShown()) / seconds : 0.0);
  }
  return rc;
}

}  // namespace desktop
