#include "programs/headless/HeadlessRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>

#include "app/SVApplication.h"
#include "backends/devices/CaptureDeviceChoice.h"
#include "ghost/SVGhost.h"
#include "ghost/SVGhostSound.h"
#include "journal/JournalSettings.h"
#include "journal/SessionJournal.h"
#include "platform/exec/Clock.h"
#include "platform/exec/RunLoop.h"
#include "platform/exec/SimulatedExecutor.h"
#include "platform/exec/Timer.h"
#include "platform/media/PlayedSounds.h"
#include "platform/sensors/DevicePose.h"
#include "platform/system/Bundle.h"
#include "platform/system/Format.h"
#include "platform/system/Log.h"
#include "platform/system/Problem.h"
#include "platform/system/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "programs/headless/EventLog.h"
#include "programs/headless/FaultInjector.h"
#include "programs/headless/HeadlessPlatform.h"
#include "programs/headless/NoisySensors.h"
#include "programs/headless/OutputFolder.h"
#include "programs/headless/OutputLosses.h"
#include "programs/headless/RunMovie.h"
#include "programs/headless/RunProgress.h"
#include "programs/headless/Scenario.h"
#include "programs/headless/ScenarioPlayer.h"

namespace headless {
namespace {

namespace fs = std::filesystem;

// Alerts stay on screen this long before the headless user answers them.
constexpr double kAlertReadingTime = 2.0;

// What a scenario may name: every outlet of every screen, every segue.
Scenario::Checks scenarioChecks(SVApplication& app) {
  Scenario::Checks checks;
  for (const auto& identifier : app.storyboard().screenIdentifiers()) {
    if (auto screen = app.storyboard().instantiate(identifier)) {
      for (auto& name : screen->sceneOutletNames()) checks.outlets.insert(std::move(name));
    }
  }
  for (auto& segue : app.storyboard().segueIdentifiers()) checks.segues.insert(std::move(segue));
  return checks;
}

// The microphone the options ask for; the scenario's own when they name none.
std::shared_ptr<platform::CaptureDevice> chosenMicrophone(
    const LaunchOptions& options, const std::shared_ptr<ScenarioMicrophone>& own) {
  if (options.microphone.empty()) return own;
  return devices::microphoneFor(options.microphone);
}

// Text from a file, shown on a terminal: control characters (a NUL would end the message)
// written as escapes.
std::string printable(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) {
      shown += c;
    } else {
      shown += platform::format("\\x%02x", {static_cast<int>(static_cast<unsigned char>(c))});
    }
  }
  return shown;
}

// The scenario to play, checked before anything runs; nothing (after saying why) when the
// file is refused.
std::optional<Scenario> loadScenario(const LaunchOptions& options) {
  if (options.scenarioFile.empty()) {
    return Scenario::defaultScenario(platform::Bundle::main().resourcePath() / "sounds" /
                                     "question.wav");
  }
  SVApplication inspected;
  auto loaded = Scenario::load(options.scenarioFile, scenarioChecks(inspected));
  if (auto* message = std::get_if<std::string>(&loaded)) {
    std::fprintf(stderr, "umbrascope: scenario %s: %s\n", options.scenarioFile.c_str(),
                 printable(*message).c_str());
    return std::nullopt;
  }
  return std::get<Scenario>(std::move(loaded));
}

// Snapshots a run may take: no more than one a frame, and no more than this in all.
constexpr double kSnapshotsPerSecond = 30;
constexpr std::size_t kMostSnapshots = 100000;
// What a run writes besides its snapshots, a second (speech, events), and a snapshot, about.
constexpr double kBytesPerSecond = 40e3;
constexpr double kBytesPerSnapshot = 400e3;

// Refuses a run that would take more snapshots than the bounds allow; warns, with the expected
// size, of one that will write more than a gigabyte.
platform::Problem outputBounds(const LaunchOptions& options, const Scenario& scenario) {
  std::size_t snapshots = static_cast<std::size_t>(options.seconds / options.snapshotEvery);
  for (const double t : scenario.snapshots) snapshots += t <= options.seconds ? 1 : 0;
  const auto allowed =
      std::min(kMostSnapshots, static_cast<std::size_t>(options.seconds * kSnapshotsPerSecond) + 1);
  if (snapshots > allowed) {
    return platform::Problem(
        "the run would take " + std::to_string(snapshots) + " snapshots, more than the " +
        std::to_string(allowed) +
        " allowed (one a frame, 100000 in all): take fewer "
        "(--snapshot-every, the scenario's snapshots) or play fewer --seconds");
  }
  const double bytes =
      static_cast<double>(snapshots) * kBytesPerSnapshot + options.seconds * kBytesPerSecond;
  if (bytes > 1e9) {
    std::fprintf(stderr, "umbrascope: this run will write about %.1f GB into %s\n", bytes / 1e9,
                 outputFolder(options).c_str());
  }
  return platform::Problem::none();
}

// The folders of a run, as the options name them.
OutputFolder runFolders(const LaunchOptions& options) {
  const fs::path out = outputFolder(options);
  return {out, options.speechOut.empty() ? out / "speech" : options.speechOut,
          options.configDir.empty() ? out / "config" : options.configDir,
          options.overwrite || options.outDir.empty()};
}

// The scenario of a run allowed to start, with its folders made ready; nothing (after saying
// why) when the run is refused, which leaves the output folder as it was.
std::optional<Scenario> admittedScenario(const LaunchOptions& options, const Drawing& drawing,
                                         const OutputFolder& folder) {
  auto scenario = loadScenario(options);
  if (!scenario) return std::nullopt;
  platform::Problem problem = outputBounds(options, *scenario);
  if (problem.ok() && !options.video.empty()) problem = RunMovie::refusal(options, drawing.frame);
  if (problem.ok()) problem = folder.prepare();
  if (problem.failed()) {
    std::fprintf(stderr, "umbrascope: %s\n", problem.message().c_str());
    return std::nullopt;
  }
  return scenario;
}

// The virtual time a run starts at: --start-date, or now.
double startDate(const LaunchOptions& options) {
  return options.startDate.value_or(static_cast<double>(std::time(nullptr)) -
                                    platform::kReferenceDateOffset);
}

// The platform of a run: nothing is played (the speech goes to speech/ as WAV files), the
// devices the options name capture, broken as the scenario's faults say.
// The camera the options name; the room seen from a scenario's true pose when it reads the
// sensors with noise.
std::shared_ptr<platform::CaptureDevice> runCamera(
    const LaunchOptions& options, const std::shared_ptr<platform::DevicePose>& truth) {
  if (truth && (options.camera.empty() || options.camera == "virtual")) {
    return devices::roomSeenFrom(truth);
  }
  return devices::cameraFor(options.camera, options.cameraFieldOfView);
}

std::shared_ptr<HeadlessPlatform> runPlatform(const LaunchOptions& options, const Drawing& drawing,
                                              const OutputFolder& folder, FaultInjector& faults,
                                              const std::shared_ptr<ScenarioMicrophone>& microphone,
                                              EventLog& events, OutputLosses& losses,
                                              const std::shared_ptr<platform::DevicePose>& truth) {
  auto defaults =
      std::make_shared<platform::UserDefaults>(std::make_shared<platform::JsonFileDefaultsStorage>(
          folder.config / "defaults.json",
          [&losses](const std::string& why) { losses.lost("settings file", why); }));
  return std::make_shared<HeadlessPlatform>(
      HeadlessPlatform::Setup{
          folder.out,
          folder.speech,
          std::move(defaults),
          {faults.camera(runCamera(options, truth)), chosenMicrophone(options, microphone)},
          drawing.renderView},
      events, losses);
}

// The run's journal, beside events.jsonl: the output folder is the session's folder, so the
// speech and pictures the run writes there are named by the journal rather than copied.
std::shared_ptr<journal::SessionJournal> openJournal(const LaunchOptions& options,
                                                     const fs::path& out,
                                                     platform::SimulatedExecutor& executor,
                                                     HeadlessPlatform& platform) {
  constexpr double kUnixSecondsAt2001 = 978307200;
  const auto defaults = platform.userDefaults();
  auto journal = std::make_shared<journal::SessionJournal>(
      out, [&executor] { return executor.now(); },
      journal::SessionStart{journal::isoDateUtc(startDate(options) + kUnixSecondsAt2001),
                            platform::Bundle::main().language(), options.camera, options.sensors},
      journal::SessionJournal::Options{!defaults || journal::keepQuestions(*defaults)});
  if (!options.video.empty()) {
    journal->recording(true, fs::absolute(options.video).lexically_relative(fs::absolute(out)));
  }
  platform.setJournal(journal);
  return journal;
}

void endJournal(journal::SessionJournal& journal, const LaunchOptions& options, const fs::path& out,
                OutputLosses& losses) {
  if (!options.video.empty()) {
    journal.recording(false, fs::absolute(options.video).lexically_relative(fs::absolute(out)));
  }
  journal.end();
  if (!journal.isOpen()) losses.lost("journal", journal.openError());
  if (journal.lost() > 0) losses.lost("journal", journal.lastLoss());
}

// The headless user reads an alert shown, then takes its first button.
void answerAfterReading(platform::AlertView& alert) {
  std::weak_ptr<platform::AlertView> weak = alert.shared_from_this();
  platform::RunLoop::performAfter(kAlertReadingTime, [weak] {
    if (auto shown = weak.lock(); shown && platform::AlertCenter::current()->topAlert() == shown) {
      shown->dismissWithButtonIndex(0);
    }
  });
}

// Keeps the app's observers for the run and takes them away afterwards.
class Hooks {
 public:
  Hooks(EventLog& events, platform::NavigationController& navigation)
      : alerts_(platform::AlertCenter::current()) {
    navigation.setObserver([&events](const platform::ViewController& screen, bool pushed) {
      events.write("screen", {{"name", screen.screenName()}, {"action", pushed ? "push" : "pop"}});
    });
    alerts_->setObserver({answerAfterReading, [&events](platform::AlertView& alert, int index) {
                            events.write("alert", {{"title", alert.title().value_or("")},
                                                   {"buttons", alert.buttonTitles()},
                                                   {"choice", index}});
                          }});
  }
  ~Hooks() { alerts_->setObserver({}); }
  Hooks(const Hooks&) = delete;
  Hooks& operator=(const Hooks&) = delete;

 private:
  std::shared_ptr<platform::AlertCenter> alerts_;
};

// Every system log line becomes a `log` event, from the loading of the settings on.
class SystemLogEvents {
 public:
  explicit SystemLogEvents(EventLog& events)
      : token_(platform::Log::addSink(
            [&events](platform::LogChannel channel, const std::string& text) {
              if (channel == platform::LogChannel::System) events.write("log", {{"text", text}});
            })) {}
  ~SystemLogEvents() { platform::Log::removeSink(token_); }
  SystemLogEvents(const SystemLogEvents&) = delete;
  SystemLogEvents& operator=(const SystemLogEvents&) = delete;

 private:
  int token_;
};

// What a run's app plays with, made before the app and kept after it.
struct Stage {
  const LaunchOptions& options;
  const Drawing& drawing;
  const fs::path& out;
  platform::SimulatedExecutor& executor;
  EventLog& events;
  OutputLosses& losses;
  RunMovie* movie;  // none without --video
  HeadlessPlatform& platform;
  std::shared_ptr<ScenarioMicrophone> microphone;
  FaultInjector& faults;
  std::shared_ptr<platform::DevicePose> truth;  // the scenario's pose, read with noise; or none
};

// Takes the window's snapshots every --snapshot-every seconds and at the scenario's moments.
class Snapshots {
 public:
  Snapshots(const Stage& stage, const platform::Window& window, const std::vector<double>& moments)
      : stage_(stage),
        window_(window),
        timer_(platform::Timer::scheduled(stage.options.snapshotEvery, true, [this] { take(); })) {
    for (const double t : moments) platform::RunLoop::performAfter(t, [this] { take(); });
  }
  void stop() { timer_->invalidate(); }

 private:
  void take() {
    if (!stage_.drawing.snapshots) return;
    const std::string file = "snapshots/" + platform::format("%05zd.png", {taken_++});
    // The event keeps its place among the others but is written only with its file.
    const auto ticket = stage_.events.writeWhenSettled("snapshot", {{"file", file}});
    stage_.drawing.snapshots(window_, stage_.executor.now(), stage_.out / file,
                             [&events = stage_.events, &losses = stage_.losses,
                              ticket](const std::optional<std::string>& error) {
                               if (error) losses.lost("snapshot", *error);
                               events.settle(ticket, !error);
                             });
  }

  const Stage& stage_;
  const platform::Window& window_;
  std::size_t taken_ = 0;
  std::shared_ptr<platform::Timer> timer_;
};

// Once a second, where the device points and what turned it, for a run whose real camera's
// picture turns the device: checkable without reading pixels.
class PoseEvents {
 public:
  explicit PoseEvents(const Stage& stage)
      : timer_(platform::Timer::scheduled(1.0, true, [&stage] { write(stage); })) {}
  ~PoseEvents() { timer_->invalidate(); }
  PoseEvents(const PoseEvents&) = delete;
  PoseEvents& operator=(const PoseEvents&) = delete;

  static bool wanted(const Stage& stage) {
    const std::string& camera = stage.options.camera;
    return stage.truth || (!camera.empty() && camera != "virtual" && camera != "none");
  }

 private:
  static void write(const Stage& stage) {
    auto& device = stage.platform.devicePose();
    const auto pose = device.pose();
    const auto drive = device.takeDrive();
    nlohmann::json drivers = nlohmann::json::array();
    for (const auto& [bit, name] : {std::pair{platform::DevicePose::kPicture, "picture"},
                                    {platform::DevicePose::kCompass, "compass"},
                                    {platform::DevicePose::kKeys, "keys"},
                                    {platform::DevicePose::kScript, "scenario"}}) {
      if (drive.drivers & bit) drivers.push_back(name);
    }
    const auto round = [](double v) { return std::round(v * 1000) / 1000; };
    stage.events.write(
        "pose", {{"heading", round(pose.heading)},
                 {"gravity", {round(pose.gravity.x), round(pose.gravity.y), round(pose.gravity.z)}},
                 {"picture_turn", round(drive.pictureYaw)},
                 {"drivers", drivers}});
  }

  std::shared_ptr<platform::Timer> timer_;
};

// Plays the app from its launch to the end of the run, while the snapshots, the movie and the
// progress follow it.
void playApp(const Scenario& scenario, const Stage& stage) {
  SVApplication app;
  Hooks hooks(stage.events, app.navigation());
  const platform::Window& window = *app.window();
  Snapshots snapshots(stage, window, scenario.snapshots);
  std::shared_ptr<platform::Timer> movieTimer;
  if (stage.movie) {
    movieTimer = platform::Timer::scheduled(stage.movie->frameInterval(), true, [&] {
      // A frame at the run's very end would be shown for no time.
      const double now = stage.executor.now();
      if (now < stage.options.seconds) stage.movie->show(window, now, stage.losses);
    });
  }
  std::optional<PoseEvents> poseEvents;
  if (PoseEvents::wanted(stage)) poseEvents.emplace(stage);
  std::optional<NoisySensors> noisySensors;
  if (stage.truth) {
    noisySensors.emplace(*scenario.noise, stage.truth, stage.platform.devicePose(),
                         stage.options.seed.value_or(0));
  }
  RunProgress progress(stage.options.seconds);
  auto progressTimer = platform::Timer::scheduled(RunProgress::kEvery, true,
                                                  [&] { progress.show(stage.executor.now()); });
  ScenarioPlayer player(scenario, app, stage.platform, stage.microphone, stage.events,
                        stage.truth.get());
  player.start();
  stage.faults.start(stage.platform);
  app.launch();
  if (stage.movie) stage.movie->show(window, stage.executor.now(), stage.losses);
  stage.executor.runUntil(stage.options.seconds);
  snapshots.stop();
  if (movieTimer) movieTimer->invalidate();
  progressTimer->invalidate();
}

// What a run did, once it has ended.
RunSummary summarize(const EventLog& events, const OutputLosses& losses, double virtualSeconds,
                     std::string video, std::chrono::steady_clock::time_point wallStart) {
  RunSummary summary;
  summary.events = events.count();
  summary.snapshots = events.count("snapshot");
  summary.lost = losses.describe();
  summary.ghosts = events.count("ghost_born");
  summary.words = events.count("word");
  summary.answers = events.count("answer");
  summary.pictures = events.count("picture");
  summary.virtualSeconds = virtualSeconds;
  summary.video = std::move(video);
  summary.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  return summary;
}

}  // namespace

HeadlessRunner::HeadlessRunner(LaunchOptions options, Drawing drawing)
    : options_(std::move(options)), drawing_(std::move(drawing)) {}

bool HeadlessRunner::run(RunSummary* summary) {
  const auto wallStart = std::chrono::steady_clock::now();
  const OutputFolder folder = runFolders(options_);
  platform::Bundle::configure(platform::Bundle::defaultResourceDir(), options_.language);
  const auto scenario = admittedScenario(options_, drawing_, folder);
  if (!scenario) return false;

  auto executor = std::make_shared<platform::SimulatedExecutor>(startDate(options_));
  platform::ScopedExecutor installed(executor);
  std::unique_ptr<RunMovie> movie;
  if (!options_.video.empty()) {
    std::string problem;
    movie = RunMovie::start(options_, drawing_.frame, executor->now(), &problem);
    if (!movie) {
      std::fprintf(stderr, "umbrascope: %s\n", problem.c_str());
      return false;
    }
  }
  OutputLosses losses;
  EventLog events(
      folder.out / "events.jsonl", [&executor] { return executor->now(); }, losses);
  if (!events.isOpen()) {
    std::fprintf(stderr, "umbrascope: --out: %s\n", events.openError().c_str());
    return false;
  }
  SystemLogEvents logEvents(events);
  auto microphone = std::make_shared<ScenarioMicrophone>();
  FaultInjector faults(scenario->faults, folder.out, events);
  const auto truth = scenario->noise ? std::make_shared<platform::DevicePose>() : nullptr;
  auto platform =
      runPlatform(options_, drawing_, folder, faults, microphone, events, losses, truth);
  platform::ScopedPlatform installedPlatform(platform);
  if (movie) movie->hear(platform::PlayedSounds::current());
  // The run is a launch of the app: its counts start afresh even when the process ran others.
  SVGhost::restartNumbering();
  SVGhostSound::restart();
  const auto journal = openJournal(options_, folder.out, *executor, *platform);
  playApp(*scenario, {options_, drawing_, folder.out, *executor, events, losses, movie.get(),
                      *platform, microphone, faults, truth});
  const std::string video = movie ? movie->finish(executor->now(), losses) : "";
  endJournal(*journal, options_, folder.out, losses);
  if (drawing_.finishSnapshots) drawing_.finishSnapshots();
  if (summary) *summary = summarize(events, losses, executor->now(), video, wallStart);
  return true;
}

fs::path outputFolder(const LaunchOptions& options) {
  return options.outDir.empty() ? fs::path("out/headless") : options.outDir;
}

int runProgram(const LaunchOptions& options, Drawing drawing) {
  HeadlessRunner runner(options, std::move(drawing));
  RunSummary summary;
  if (!runner.run(&summary)) return 1;
  if (options.frameStats) {
    // Work takes no virtual time: the statistics would be zeros and infinities.
    std::printf(
        "umbrascope: --frame-stats measures the window's frames; a headless run's frames "
        "take no virtual time\n");
  }
  std::printf(
      "umbrascope: played %.1f virtual seconds in %.2f s of wall time\n"
      "  %zu ghosts, %zu words, %zu answers, %zu pictures; %zu snapshots, %zu events\n"
      "  output in %s (events.jsonl, snapshots/, speech/, pictures/)\n",
      summary.virtualSeconds, summary.wallSeconds, summary.ghosts, summary.words, summary.answers,
      summary.pictures, summary.snapshots, summary.events, outputFolder(options).c_str());
  if (!summary.video.empty()) std::printf("  video: %s\n", summary.video.c_str());
  if (!summary.lost.empty()) {
    std::fprintf(stderr, "umbrascope: output lost: %s\n", summary.lost.c_str());
    return 1;
  }
  return 0;
}

}  // namespace headless
