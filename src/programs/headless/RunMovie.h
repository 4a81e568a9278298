#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/system/Problem.h"
#include "programs/headless/HeadlessRunner.h"
#include "programs/headless/OutputLosses.h"
#include "programs/recording/SessionRecorder.h"

namespace headless {

// The movie of a run (--video): the window drawn at every movie frame of virtual time, and
// what the app played. A failure while recording ends the movie, keeps what was recorded and
// is counted as lost output; the run goes on.
class RunMovie {
 public:
  using DrawFrame = decltype(Drawing::frame);

  // Why the options' movie cannot be made, checked before the run touches anything.
  static platform::Problem refusal(const LaunchOptions& options, const DrawFrame& draw);
  // Nothing, with the reason naming the option, when the movie cannot be started.
  [[nodiscard]] static std::unique_ptr<RunMovie> start(const LaunchOptions& options, DrawFrame draw,
                                                       double startTime, std::string* error);

  // What the movie's sound hears: the run's platform's plays, once it is installed.
  void hear(std::shared_ptr<platform::PlayedSounds> sounds);
  double frameInterval() const;
  // Draws the window as it is at `time` into the movie.
  void show(const platform::Window& window, double time, OutputLosses& losses);
  // Ends the movie at `endTime`; answers what it holds (or why it holds nothing).
  std::string finish(double endTime, OutputLosses& losses);

 private:
  RunMovie(std::unique_ptr<SessionRecorder> recorder, DrawFrame draw, double scale);
  void stopAfterFailure(double time, OutputLosses& losses);

  std::unique_ptr<SessionRecorder> recorder_;
  const DrawFrame draw_;
  const double scale_;
  std::optional<SessionRecorder::Outcome> outcome_;
};

}  // namespace headless
