/*
 * Draws integers from a scripted queue while it holds values and from the C generator afterwards.
 * The other draws are computed from next(), so a script steers them too.
 */
#include "platform/exec/Random.h"

#include <cstdlib>
#include <deque>
#include <mutex>

namespace platform {
namespace {

std::mutex gScriptMutex;  // guards gScript
std::deque<int> gScript;

}  // namespace

void Random::seed(unsigned int seed) { std::srand(seed); }

int Random::next() {
  {
    std::lock_guard lock(gScriptMutex);
    if (!gScript.empty()) {
      const int value = gScript.front();
      gScript.pop_front();
      return value;
    }
  }
  return std::rand();  // NOLINT(cert-msc30-c): the C generator is the specified source
}

double Random::uniform() { return static_cast<double>(next()) / static_cast<double>(kMax); }

// A scripted 7 with n = 3 gives 1. n must not be zero.
int Random::below(int n) { return next() % n; }

ScopedRandomScript::ScopedRandomScript(std::vector<int> values) {
  std::lock_guard lock(gScriptMutex);
  // Replaces whatever is left of an earlier script.
  gScript.assign(values.begin(), values.end());
}

ScopedRandomScript::~ScopedRandomScript() {
  std::lock_guard lock(gScriptMutex);
  gScript.clear();
}

std::size_t ScopedRandomScript::remaining() const {
  std::lock_guard lock(gScriptMutex);
  return gScript.size();
}

}  // namespace platform
