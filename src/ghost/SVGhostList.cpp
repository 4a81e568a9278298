/*
 * Births and deaths share one due time, nextPop_: a birth attempt that has come due and each
 * removal both set it anew. Changes to the list take the mutex, while the reads here go without
 * it.
 */
#include "ghost/SVGhostList.h"

#include <cmath>

#include "platform/exec/Clock.h"
#include "platform/exec/Random.h"

namespace {

constexpr double kFirstBirthDelay = 4.0;
constexpr double kNextBirthDelay = 10.0;
constexpr double kNextBirthSpread = 5.0;
// A uniform draw can be exactly 1, whose complement has no logarithm.
constexpr double kLargestUniform = 0.9999999;

}  // namespace

SVGhostList::SVGhostList() { setInitialNextPop(); }

void SVGhostList::setInitialNextPop() {
  // The draw is taken although it does not move the time: later draws depend on the count.
  nextPop_ = platform::Clock::now() + 0 * platform::Random::uniform() + kFirstBirthDelay;
}

void SVGhostList::setNextPop() {
  nextPop_ =
      platform::Clock::now() + kNextBirthDelay + kNextBirthSpread * platform::Random::uniform();
}

std::shared_ptr<SVGhost> SVGhostList::vie() {
  if (platform::Clock::now() < nextPop_) return nullptr;
  std::shared_ptr<SVGhost> born;
  if (aList_.empty()) {
    born = std::make_shared<SVGhost>();
    addGhost(born);
  }
  // Runs even when a living ghost blocked the birth, so the next attempt waits another 10 to 15 s.
  setNextPop();
  return born;
}

void SVGhostList::addGhost(std::shared_ptr<SVGhost> ghost) {
  std::lock_guard guard(_mutex);
  aList_.push_back(std::move(ghost));
}

void SVGhostList::checkLive() {
  const double now = platform::Clock::now();
  std::size_t i = 0;
  while (i < aList_.size()) {
    const std::shared_ptr<SVGhost> ghost = aList_[i];
    if (ghost->isAliveAtTime(now)) {
      ++i;
      continue;
    }
    // Comes before the guard: the mutex is not recursive, so an observer that locks the list would
    // otherwise deadlock.
    if (auto watcher = observer()) watcher->ghostDied(ghost);
    setNextPop();
    std::lock_guard guard(_mutex);
    aList_.erase(aList_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Counts the draws whose summed logarithms keep x at or above 0. With lambda 0.5, draws 0.2 and
// 0.5 take x to 0.28, then -0.42, giving 1. A negative lambda gives -1.
double SVGhostList::poissrnd(double lambda) {
  double k = -1;
  double x = lambda;
  while (x >= 0) {
    double u = platform::Random::uniform();
    if (u == 1.0) u = kLargestUniform;
    x += std::log(1 - u);
    k += 1;
  }
  return k;
}
