// The device pose steadied by the camera's picture, against a known truth: the virtual room is
// drawn from a scripted true pose (still, panning at 30 degrees a second, shaken as a hand
// shakes, tilting) and fed as camera frames; the compass reads the truth with noise (sigma 3
// degrees, ten readings a second, a 20-degree spike now and then), the accelerometer likewise.
//   BM_SteadyHeading/<case>  ten virtual seconds of one case; counters, in degrees:
//     jitter_deg          RMS frame-to-frame change of the heading's error (what a ghost shivers)
//     pan_error_deg       RMS error to the true heading after the first second; _max the worst
//     lag_frames          the shift of the truth that best fits the heading
//     tilt_error_deg      RMS error to the true pitch
//     drift_deg_per_10s   (no compass) how far the error wanders over the run
//     occluder_deg        (a figure crossing) the most the figure moves the heading
//   and the raw compass's own as raw_*.
//   BM_RotationEstimate/<size>  the estimator's cost per frame on one core, given luma; with
//   `_bgr`, given BGR frames made grey first, as the steadying camera does a captureFrame's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "backends/devices/PanoramaView.h"
#include "backends/devices/VirtualRoomCamera.h"
#include "backends/motion/RotationEstimator.h"
#include "platform/exec/SimulatedExecutor.h"
#include "platform/sensors/DevicePose.h"

namespace {

constexpr double kFrame = 1.0 / 30.0;
constexpr double kSeconds = 10;
constexpr double kCompassEvery = 0.1;
constexpr double kCompassNoise = 3;
constexpr double kSpike = 20;
constexpr double kSpikeEvery = 2.3;  // seconds between spikes, one reading long
constexpr double kRadians = std::numbers::pi / 180.0;
const cv::Size kPicture(360, 480);  // the upright picture the app asks of its camera

struct TruePose {
  double heading;  // degrees, not wrapped
  double pitch;    // degrees
};

struct Case {
  const char* name;
  std::function<TruePose(double)> truth;
  bool compass = true;
  bool figure = false;
};

const std::vector<Case>& cases() {
  const auto still = [](double) { return TruePose{40, 0}; };
  const auto pan = [](double t) { return TruePose{40 + 30 * t, 0}; };
  // A hand holding the device up: a degree or so either way, a few times a second.
  const auto shake = [](double t) {
    return TruePose{40 + 0.7 * std::sin(2 * std::numbers::pi * 1.3 * t) +
                        0.3 * std::sin(2 * std::numbers::pi * 3.1 * t + 1),
                    0.6 * std::sin(2 * std::numbers::pi * 1.7 * t + 2) +
                        0.4 * std::sin(2 * std::numbers::pi * 2.6 * t)};
  };
  const auto tilt = [](double t) {
    return TruePose{40, 15 * std::sin(2 * std::numbers::pi * t / 5)};
  };
  static const std::vector<Case> all = {{"still", still},
                                        {"pan", pan},
                                        {"shake", shake},
                                        {"tilt", tilt},
                                        {"still_figure", still, true, true},
                                        {"pan_figure", pan, true, true},
                                        {"pan_no_compass", pan, false},
                                        {"shake_no_compass", shake, false}};
  return all;
}

class Room {
 public:
  Room() {
    if (camera_.open().failed()) throw std::runtime_error("the room panorama is missing");
  }
  cv::Mat colour(const TruePose& pose) {
    const double g = pose.pitch * kRadians;
    return camera_.render(kPicture, {std::fmod(std::fmod(pose.heading, 360) + 360, 360),
                                     {0, -std::cos(g), std::sin(g)}});
  }

  // The room's luma from a pose, a dark figure walking across it when asked.
  cv::Mat luma(const TruePose& pose, std::optional<double> figureAt) {
    cv::Mat grey;
    cv::cvtColor(colour(pose), grey, cv::COLOR_BGR2GRAY);
    if (figureAt) {
      // A fifth of the picture wide, across it in four seconds.
      const int width = kPicture.width / 5;
      const int x = static_cast<int>((*figureAt / 4.0) * (kPicture.width + width)) - width;
      cv::rectangle(grey, cv::Rect(x, kPicture.height / 6, width, kPicture.height), cv::Scalar(18),
                    cv::FILLED);
    }
    return grey;
  }

 private:
  devices::VirtualRoomCamera camera_{devices::VirtualRoomCamera::defaultPanorama()};
};

struct Run {
  std::vector<double> truth, fused, raw, truePitch, pitch;
  int unestimated = 0;        // frames the picture could not tell
  double worstTurnError = 0;  // the most a frame's estimated turn was off
};

Run run(const Case& c, bool figure) {
  auto executor = std::make_shared<platform::SimulatedExecutor>();
  platform::ScopedExecutor installed(executor);
  static Room room;
  platform::DevicePose pose;
  motion::RotationEstimator estimator(devices::PanoramaView::fieldOfView(kPicture));
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0, kCompassNoise), tremor(0, 0.01);
  const TruePose start = c.truth(0);
  pose.setHeading(start.heading);
  double raw = start.heading, nextCompass = 0, nextSpike = kSpikeEvery;
  Run out;
  for (int frame = 0; frame * kFrame < kSeconds; ++frame) {
    const double t = frame * kFrame;
    executor->runUntil(t);
    const TruePose truth = c.truth(t);
    while (c.compass && nextCompass <= t + 1e-9) {
      const TruePose then = c.truth(nextCompass);
      raw = then.heading + noise(random);
      if (nextCompass >= nextSpike) {
        raw += kSpike;
        nextSpike += kSpikeEvery;
      }
      pose.readHeading(raw);
      const double g = then.pitch * kRadians;
      pose.readGravity(tremor(random), -std::cos(g) + tremor(random), std::sin(g) + tremor(random));
      nextCompass += kCompassEvery;
    }
    const bool crossing = figure && t >= 3 && t < 7;
    const auto turn =
        estimator.next(room.luma(truth, crossing ? std::optional(t - 3) : std::nullopt));
    if (turn) {
      pose.turn(*turn);
      const double trueTurn = truth.heading - c.truth(t - kFrame).heading;
      out.worstTurnError = std::max(out.worstTurnError, std::abs(turn->yaw - trueTurn));
    } else if (frame > 0) {
      ++out.unestimated;
    }
    const auto now = pose.pose();
    out.truth.push_back(truth.heading);
    out.fused.push_back(truth.heading + platform::signedDegrees(now.heading - truth.heading));
    out.raw.push_back(truth.heading + platform::signedDegrees(raw - truth.heading));
    out.truePitch.push_back(truth.pitch);
    out.pitch.push_back(std::asin(std::clamp(now.gravity.z, -1.0, 1.0)) / kRadians);
  }
  return out;
}

double rms(const std::vector<double>& values) {
  double sum = 0;
  for (const double v : values) sum += v * v;
  return values.empty() ? 0 : std::sqrt(sum / static_cast<double>(values.size()));
}

const std::size_t kSettled = 30;  // the first second is left out of the errors

std::vector<double> errors(const std::vector<double>& got, const std::vector<double>& truth,
                           std::size_t lag = 0) {
  std::vector<double> e;
  for (std::size_t i = std::max(kSettled, lag); i < got.size(); ++i) {
    e.push_back(got[i] - truth[i - lag]);
  }
  return e;
}

double jitter(const std::vector<double>& got, const std::vector<double>& truth) {
  const auto e = errors(got, truth);
  std::vector<double> steps;
  for (std::size_t i = 1; i < e.size(); ++i) steps.push_back(e[i] - e[i - 1]);
  return rms(steps);
}

double lagFrames(const std::vector<double>& got, const std::vector<double>& truth) {
  std::size_t best = 0;
  for (std::size_t lag = 1; lag <= 15; ++lag) {
    if (rms(errors(got, truth, lag)) < rms(errors(got, truth, best))) best = lag;
  }
  return static_cast<double>(best);
}

double worst(const std::vector<double>& values) {
  double most = 0;
  for (const double v : values) most = std::max(most, std::abs(v));
  return most;
}

void steadyHeading(benchmark::State& state, const Case& c) {
  cv::setNumThreads(1);
  for (auto _ : state) {
    const Run r = run(c, c.figure);
    auto& k = state.counters;
    k["jitter_deg"] = jitter(r.fused, r.truth);
    k["pan_error_deg"] = rms(errors(r.fused, r.truth));
    k["pan_error_max_deg"] = worst(errors(r.fused, r.truth));
    k["lag_frames"] = lagFrames(r.fused, r.truth);
    k["tilt_error_deg"] = rms(errors(r.pitch, r.truePitch));
    k["unestimated_frames"] = r.unestimated;
    k["worst_turn_error_deg"] = r.worstTurnError;
    if (c.compass) {
      k["raw_jitter_deg"] = jitter(r.raw, r.truth);
      k["raw_pan_error_deg"] = rms(errors(r.raw, r.truth));
      k["raw_lag_frames"] = lagFrames(r.raw, r.truth);
    } else {
      const auto e = errors(r.fused, r.truth);
      k["drift_deg_per_10s"] = worst(e) * 10 / kSeconds;
    }
    if (c.figure) {
      const Run without = run(c, false);
      double most = 0;
      for (std::size_t i = 0; i < r.fused.size(); ++i) {
        most = std::max(most, std::abs(r.fused[i] - without.fused[i]));
      }
      k["occluder_deg"] = most;
    }
  }
}

void rotationEstimate(benchmark::State& state, cv::Size size, bool bgr) {
  cv::setNumThreads(1);
  Room room;
  std::vector<cv::Mat> frames;
  for (int i = 0; i < 30; ++i) {
    const TruePose pose{40 + i * 1.0, 0};
    cv::Mat frame;
    cv::resize(bgr ? room.colour(pose) : room.luma(pose, std::nullopt), frame, size, 0, 0,
               cv::INTER_LINEAR);
    frames.push_back(frame);
  }
  motion::RotationEstimator estimator(devices::PanoramaView::fieldOfView(kPicture));
  std::size_t next = 0, estimates = 0;
  cv::Mat grey;
  for (auto _ : state) {
    const cv::Mat& frame = frames[next++ % frames.size()];
    if (bgr) cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
    estimates += estimator.next(bgr ? grey : frame) ? 1 : 0;
  }
  state.counters["estimated_share"] =
      static_cast<double>(estimates) / static_cast<double>(std::max<std::size_t>(next, 1));
}

[[maybe_unused]] const bool kRegistered = [] {
  for (const Case& c : cases()) {
    benchmark::RegisterBenchmark((std::string("BM_SteadyHeading/") + c.name).c_str(), steadyHeading,
                                 c)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  for (const bool bgr : {false, true}) {
    for (const cv::Size size : {kPicture, cv::Size(1280, 720), cv::Size(1920, 1080)}) {
      benchmark::RegisterBenchmark(
          ("BM_RotationEstimate/" + std::to_string(size.width) + "x" + std::to_string(size.height) +
           (bgr ? "_bgr" : "") + "/one_thread")
              .c_str(),
          rotationEstimate, size, bgr)
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime();
    }
  }
  return true;
}();

}  // namespace
