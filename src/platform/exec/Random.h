#pragma once

#include <vector>

namespace platform {

// The app's one random source: the C library generator, seeded once at start. Every random
// decision draws from it and the order of the draws is part of the behaviour. flite's voices
// draw from the same generator, which is why it is not replaced by a C++ engine.
class Random {
 public:
  static constexpr int kMax = 2147483647;

  static void seed(unsigned int seed);
  // rand(): 0 to kMax. A test script, when one is set, answers first.
  static int next();
  // A uniform draw: next() / kMax, both ends possible.
  static double uniform();
  // An integer draw below n: next() mod n.
  static int below(int n);
};

// Makes next() answer the given values, in order, before it falls back to rand(); for tests.
class ScopedRandomScript {
 public:
  explicit ScopedRandomScript(std::vector<int> values);
  ~ScopedRandomScript();
  ScopedRandomScript(const ScopedRandomScript&) = delete;
  ScopedRandomScript& operator=(const ScopedRandomScript&) = delete;
  // Values not consumed yet.
  std::size_t remaining() const;
};

}  // namespace platform
