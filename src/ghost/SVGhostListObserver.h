#pragma once

#include <memory>

class SVGhost;

// Told about each ghost the population removes, just before it goes.
class SVGhostListObserver {
 public:
  virtual ~SVGhostListObserver() = default;
  virtual void ghostDied(const std::shared_ptr<SVGhost>& ghost) = 0;
};
