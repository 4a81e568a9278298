/*
 * Records a run's window and sound into one movie through a SessionRecorder. The options are
 * checked by refusal, start opens the recorder, show adds a drawn frame and finish closes the
 * file. recorder_ is set while recording goes on, and outcome_ is filled once it has stopped,
 * through finish or a failure in show. After a failure hear and show do nothing, and finish still
 * reports what was kept.
 */
#include "programs/headless/RunMovie.h"

#include "platform/system/Format.h"
#include "platform/ui/Geometry.h"

namespace headless {
namespace {

constexpr int kFramesPerSecond = 30;

// The empty file name is tested first, because an outcome may carry both a file and an error: that
// is a movie cut short, which still names its file.
std::string describe(const SessionRecorder::Outcome& outcome) {
  if (outcome.file.empty()) return "no movie (" + outcome.error + ")";
  if (!outcome.error.empty()) {
    return platform::format("%s, cut short after %.1f s (what was written before plays): %s",
                            {outcome.file.string(), outcome.seconds, outcome.error});
  }
  return platform::format("%s (%.1f s, %zu frames)",
                          {outcome.file.string(), outcome.seconds, outcome.frames});
}

}  // namespace

platform::Problem RunMovie::refusal(const LaunchOptions& options, const DrawFrame& draw) {
  if (!draw) return platform::Problem("--video: this program cannot draw the window");
  std::error_code ec;
  // With the error_code overload a path that cannot be looked up counts as not existing instead of
  // throwing, so it passes this check.
  if (std::filesystem::exists(options.video, ec) && !options.overwrite) {
    return platform::Problem("--video: " + options.video.string() +
                             " exists (add --overwrite to replace it)");
  }
  return platform::Problem::none();
}

std::unique_ptr<RunMovie> RunMovie::start(const LaunchOptions& options, DrawFrame draw,
                                          double startTime, std::string* error) {
  const auto refuse = [&](const std::string& why) {
    if (error) *error = "--video: " + why;
    return nullptr;
  };
  SessionRecorder::Setup setup;
  setup.format = {options.videoWidth, options.videoHeight, kFramesPerSecond, 48000};
  setup.destination = options.video;
  std::string problem;
  auto recorder = SessionRecorder::start(setup, startTime, &problem);
  if (!recorder) return refuse(problem);
  // The window is drawn as wide as the movie; a movie of another shape stretches it.
  const double scale = options.videoWidth / static_cast<double>(platform::kScreenSize.width);
  // The constructor is private, so std::make_unique could not reach it.
  return std::unique_ptr<RunMovie>(new RunMovie(std::move(recorder), std::move(draw), scale));
}

RunMovie::RunMovie(std::unique_ptr<SessionRecorder> recorder, DrawFrame draw, double scale)
    : recorder_(std::move(recorder)), draw_(std::move(draw)), scale_(scale) {}

void RunMovie::hear(std::shared_ptr<platform::PlayedSounds> sounds) {
  if (recorder_) recorder_->hear(std::move(sounds));
}

double RunMovie::frameInterval() const { return 1.0 / kFramesPerSecond; }

void RunMovie::show(const platform::Window& window, double time, OutputLosses& losses) {
  if (!recorder_) return;
  recorder_->frameShown(draw_(window, time, scale_), time);
  if (recorder_->problem().failed()) stopAfterFailure(time, losses);
}

// The outcome is taken before the recorder is dropped. The null recorder_ then turns later frames
// away, so the loss is counted once.
void RunMovie::stopAfterFailure(double time, OutputLosses& losses) {
  outcome_ = recorder_->stop(time);
  recorder_.reset();
  losses.lost("video", outcome_->error);
}

std::string RunMovie::finish(double endTime, OutputLosses& losses) {
  if (recorder_) {
    outcome_ = recorder_->stop(endTime);
    recorder_.reset();
    // A recording that failed in show has left recorder_ null, so its loss is not counted again
    // here.
    if (!outcome_->error.empty()) losses.lost("video", outcome_->error);
  }
  return outcome_ ? describe(*outcome_) : std::string();
}

}  // namespace headless
