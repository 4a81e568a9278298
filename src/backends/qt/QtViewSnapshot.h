#pragma once

namespace qtbackend {

// Installs the QPainter renderer of view snapshots (one pixel per point).
class QtViewSnapshot {
 public:
  static void install();
};

}  // namespace qtbackend
