#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "ghost/SVGhost.h"
#include "ghost/SVGhostListObserver.h"

// The living ghosts, and when the next one may be born. Driven by its owner's life tick on
// the main thread: the birth step `vie`, then the death check `checkLive`. Only the main
// thread changes the list; other threads walk it between `lock` and `unlock`.
class SVGhostList {
 public:
  SVGhostList();
  SVGhostList(const SVGhostList&) = delete;
  SVGhostList& operator=(const SVGhostList&) = delete;

  // The first birth may happen 4 s from now.
  void setInitialNextPop();
  // The next birth may happen 10 to 15 s from now.
  void setNextPop();
  double nextPop() const { return nextPop_; }

  // Gives birth to a ghost when its time has come and no ghost lives; answers it, or nothing.
  std::shared_ptr<SVGhost> vie();
  void addGhost(std::shared_ptr<SVGhost> ghost);
  // Removes every ghost whose time is over, telling the observer about each one first.
  void checkLive();

  // The population lock, around any walk of the list off the main thread. Not recursive.
  void lock() { _mutex.lock(); }
  void unlock() { _mutex.unlock(); }

  const std::vector<std::shared_ptr<SVGhost>>& aList() const { return aList_; }

  // The observer is usually the screen that owns this population, so it is held weakly: a
  // strong reference would keep the two alive forever.
  std::shared_ptr<SVGhostListObserver> observer() const { return observer_.lock(); }
  void setObserver(std::weak_ptr<SVGhostListObserver> observer) { observer_ = std::move(observer); }

  // A Poisson draw of mean lambda from the ghost model's random source.
  static double poissrnd(double lambda);

 private:
  double nextPop_ = 0;
  std::mutex _mutex;  // guards additions to and removals from aList_
  std::vector<std::shared_ptr<SVGhost>> aList_;
  std::weak_ptr<SVGhostListObserver> observer_;
};
