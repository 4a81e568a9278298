/*
 * Rewrites one status line on stderr, at most once per redraw interval of wall time, and erases it
 * on destruction if it was ever drawn.
 */
#include "programs/headless/RunProgress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace headless {
namespace {

// Often enough to look alive, seldom enough not to flicker.
constexpr std::chrono::milliseconds kRedrawEvery{250};

}  // namespace

RunProgress::RunProgress(double seconds)
    : seconds_(seconds),
      terminal_(::isatty(STDERR_FILENO) == 1),
      start_(std::chrono::steady_clock::now()),
      shown_(start_) {}

RunProgress::~RunProgress() {
  // The summary takes the line's place.
  if (drawn_) std::fputs("\r\033[K", stderr);
}

void RunProgress::show(double played) {
  if (!terminal_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - shown_ < kRedrawEvery) return;
  shown_ = now;
  const double wall = std::chrono::duration<double>(now - start_).count();
  // With 60 of 180 s played in 5 s of wall time the pace is 12 and the rest takes 120 / 12 = 10 s.
  // The guards avoid dividing by zero.
  const double pace = wall > 0 ? played / wall : 0;
  const double left = pace > 0 ? std::max(0.0, seconds_ - played) / pace : 0;
  std::fprintf(stderr, "\r\033[Kumbrascope: %.0f of %.0f s played, %.1fx real time, %.0f s left",
               played, seconds_, pace, left);
  std::fflush(stderr);
  drawn_ = true;
}

}  // namespace headless
