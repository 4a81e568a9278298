#include "programs/desktop/DesktopProgram.h"

#include <malloc.h>

#include <cstdio>

#include "app/SVApplication.h"
#include "backends/qt/QtDesktop.h"
#include "kr/capture/KR_Frame.h"
#include "platform/exec/RealExecutor.h"
#include "platform/system/Bundle.h"
#include "programs/desktop/DesktopRecording.h"

namespace desktop {
namespace {

constexpr int kLargeAllocation = 256 * 1024;

}  // namespace

int runProgram(const LaunchOptions& options, int argc, char** argv) {
  // Window-sized pictures (a frame drawn for a movie, freed by the encoder's thread) go back to
  // the system when freed, rather than into heaps that only grow over a long session.
  mallopt(M_MMAP_THRESHOLD, kLargeAllocation);
  auto executor = std::make_shared<platform::RealExecutor>();
  platform::Executor::install(executor);
  platform::Bundle::configure(platform::Bundle::defaultResourceDir(), options.language);
  qtbackend::QtDesktop toolkit(argc, argv, executor, options.configDir,
                               {options.camera, options.microphone});
  DesktopRecording recording(qtbackend::QtDesktop::videosFolder(),
                             [&toolkit](const std::string& text) { toolkit.notify(text); });
  toolkit.setRecording({[&recording](const video::VideoFrame& frame, double time) {
                          recording.frameShown(frame, time);
                        },
                        [&recording] { recording.toggle(); },
                        [&recording] { return recording.since(); }});
  int rc = 0;
  {
    SVApplication app;
    rc = toolkit.run(app.window(), [&app, &recording, &options] {
      app.launch();
      if (options.record) recording.toggle();
    });
    // Closing the window or Ctrl+C ends the movie playable.
    recording.finish();
  }
  executor->joinBackgroundThreads();
  if (options.frameStats) {
    KR_Frame::displayStat();
    const double seconds = toolkit.secondsShown();
    std::printf("umbrascope: the window showed %zu frames in %.1f s (%.1f a second)\n",
                toolkit.framesShown(), seconds,
                seconds > 0 ? static_cast<double>(toolkit.framesShown()) / seconds : 0.0);
  }
  return rc;
}

}  // namespace desktop
