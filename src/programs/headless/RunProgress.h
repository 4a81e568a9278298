#pragma once

#include <chrono>

namespace headless {

// A line on the terminal that tells how far a run is: virtual time played, its pace against
// the wall clock and the time left. Only on a terminal, where the line is rewritten in place;
// a run into a pipe or a file prints nothing but its summary.
class RunProgress {
 public:
  // How often, in virtual seconds, the run asks to show it.
  static constexpr double kEvery = 1.0;

  explicit RunProgress(double seconds);
  ~RunProgress();
  RunProgress(const RunProgress&) = delete;
  RunProgress& operator=(const RunProgress&) = delete;

  void show(double played);

 private:
  const double seconds_;
  const bool terminal_;
  const std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point shown_;
  bool drawn_ = false;
};

}  // namespace headless
