#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <opencv2/core/utility.hpp>
#include <optional>
#include <string>
#include <vector>

#include "backends/devices/CaptureDeviceChoice.h"
#include "backends/devices/FfmpegCamera.h"
#include "backends/sensors/SensorListing.h"
#include "journal/JournalReader.h"
#include "journal/JournalReport.h"
#include "journal/SessionStore.h"
#include "platform/exec/Random.h"
#include "platform/system/Bundle.h"
#include "programs/headless/HeadlessRunner.h"
#include "programs/options/LaunchOptions.h"

#ifdef UMBRASCOPE_HAVE_QT
#include "backends/qt/QtPlatform.h"
#include "backends/qt/drawing/QtOffscreen.h"
#include "backends/qt/media/QtDeviceSensors.h"
#include "programs/desktop/DesktopProgram.h"
#endif

namespace {

// OpenCV's threads at most in a headless run. A frame's loops are short: the workers spin
// between them, and beyond two they take more CPU than they save time (a minute on fifteen
// cores took 60 % more CPU, and no less time).
constexpr int kHeadlessOpenCvThreads = 2;

// A variable that is set but empty counts as no display, so DISPLAY="" leads to the headless demo.
bool hasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

#ifdef UMBRASCOPE_HAVE_QT
// The headless program with Qt drawing the snapshots and pictures of views (an offscreen
// platform, no display).
int runHeadlessWithQt(const LaunchOptions& options, int argc, char** argv) {
  // The callbacks below hold this toolkit by reference, so it has to live until runProgram
  // returns.
  qtbackend::QtOffscreen toolkit(argc, argv);
  headless::Drawing drawing;
  drawing.snapshots = [&toolkit](const platform::Window& window, double time,
                                 const std::filesystem::path& png, headless::SnapshotDone done) {
    toolkit.writeSnapshot(window, time, png, std::move(done));
  };
  drawing.finishSnapshots = [&toolkit] { toolkit.finish(); };
  drawing.frame = [&toolkit](const platform::Window& window, double time, double scale) {
    return toolkit.frame(window, time, scale);
  };
  drawing.renderView = [&toolkit](const platform::View& view) { return toolkit.renderView(view); };
  return headless::runProgram(options, std::move(drawing));
}
#endif

// Without its resources the app would open screens with no texts, shapes or sounds: better to
// stop at once and say where they were looked for.
bool resourcesFound() {
  // The same candidate list serves the search and the message, so the message names exactly the
  // folders that were tried.
  const auto candidates = platform::Bundle::resourceDirCandidates();
  if (platform::Bundle::findResourceDir(candidates)) return true;
  std::string tried;
  for (const auto& dir : candidates) tried += (tried.empty() ? "" : " or ") + dir.string();
  std::fprintf(stderr,
               "umbrascope: resources not found in %s (set UMBRASCOPE_RESOURCES to the folder "
               "that holds locales/, sounds/, ...)\n",
               tried.c_str());
  return false;
}

// --report SESSION --to FILE.
int writeReport(const LaunchOptions& options) {
  if (options.reportTo.empty()) {
    std::fprintf(stderr, "umbrascope: --report needs --to FILE (see --help)\n");
    return 2;
  }
  const auto session = journal::readSession(options.reportSession);
  if (session.entries.empty()) {
    std::fprintf(stderr, "umbrascope: --report: no journal in %s\n", options.reportSession.c_str());
    return 1;
  }
  if (const auto problem = journal::writeReport(session, options.reportTo); problem.failed()) {
    std::fprintf(stderr, "umbrascope: --report: %s\n", problem.message().c_str());
    return 1;
  }
  std::printf("umbrascope: the report of %zu entries is in %s\n", session.entries.size(),
              options.reportTo.c_str());
  return 0;
}

// --list-sessions: one line a session, then what the disk bound last removed.
void listSessions() {
  const journal::SessionStore store(journal::SessionStore::defaultRoot());
  for (const auto& session : store.list()) {
    std::printf("%s  %s  %s  %zu entries  %ju bytes  %s\n", session.folder.c_str(),
                session.startDate.c_str(), session.language.c_str(), session.entries, session.bytes,
                session.ended ? "ended" : "cut short");
  }
  for (const auto& removed : store.lastRemoved()) {
    std::printf("removed to keep within the bound: %s (%ju bytes)\n", removed.folder.c_str(),
                removed.bytes);
  }
}

// The options that only ask something (help, version, what the machine has, the kept
// sessions): their answer's exit code, or nothing when the program is to run.
std::optional<int> answerQuestion(const LaunchOptions& options) {
  if (options.help) {
    std::fputs(LaunchOptions::usage().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("umbrascope %s\n", UMBRASCOPE_VERSION);
    return 0;
  }
  if (options.listCameras) {
    const auto cameras = devices::machineCameras();
    for (const auto& camera : cameras) {
      std::printf("%-14s %s\n", camera.device.c_str(), camera.name.c_str());
    }
    std::printf("%-14s %s\n", "virtual", "the virtual room, with no camera");
    return 0;
  }
  if (options.listSensors) {
#ifdef UMBRASCOPE_HAVE_QT
    // Calibrated as the window keeps it.
    std::fputs(sensors::sensorListing({}, qtbackend::QtPlatform::userDefaultsIn(options.configDir))
                   .c_str(),
               stdout);
    std::fputs(qtbackend::QtDeviceSensors::listing().c_str(), stdout);
#else
    std::fputs(sensors::sensorListing({}, nullptr).c_str(), stdout);
#endif
    return 0;
  }
  if (options.listSessions) {
    listSessions();
    return 0;
  }
  return std::nullopt;
}

// Inputs refused before anything runs: exit code 2 and why, or nothing.
std::optional<int> refusedInput(const LaunchOptions& options) {
  if (!options.reportTo.empty() && options.reportSession.empty()) {
    std::fprintf(stderr, "umbrascope: --to is the file of --report SESSION (see --help)\n");
    return 2;
  }
  if (const auto problem = options.inputProblem(); problem.failed()) {
    std::fprintf(stderr, "umbrascope: %s\n", problem.message().c_str());
    return 2;
  }
  // A video file that shows no picture is refused as a missing one is, before anything runs.
  if (options.cameraIsFile()) {
    if (const auto problem = devices::FfmpegCamera::undecodable(options.camera); problem.failed()) {
      std::fprintf(stderr, "umbrascope: --camera: %s\n", problem.message().c_str());
      return 2;
    }
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = LaunchOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.options) {
    std::fprintf(stderr, "umbrascope: %s (see --help)\n", parsed.error.c_str());
    return 2;
  }
  const LaunchOptions& options = *parsed.options;
  if (const auto answered = answerQuestion(options)) return *answered;
  if (const auto refused = refusedInput(options)) return *refused;
  if (!resourcesFound()) return 1;
  if (!options.reportSession.empty()) return writeReport(options);
  // The one seeding of the random source, before any screen exists.
  platform::Random::seed(options.seed.value_or(static_cast<unsigned>(std::time(nullptr))));
  const bool windowed = !options.headless && hasDisplay();
  if (!options.headless && !windowed) {
    std::printf("umbrascope: no display found, playing the headless demo instead\n");
  }
  if (const auto& refusal = windowed ? options.windowRefusal : options.headlessRefusal) {
    std::fprintf(stderr, "umbrascope: %s\n", refusal->c_str());
    return 2;
  }
  if (!windowed) cv::setNumThreads(std::min(kHeadlessOpenCvThreads, cv::getNumberOfCPUs()));
#ifdef UMBRASCOPE_HAVE_QT
  return windowed ? desktop::runProgram(options, argc, argv)
                  : runHeadlessWithQt(options, argc, argv);
#else
  if (windowed) std::printf("umbrascope: built without a window, playing the headless demo\n");
  return headless::runProgram(options, {});
#endif
}
