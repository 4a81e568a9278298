/*
 * Parses the command line, answers help and version requests, seeds the random source and hands
 * over to a windowed or headless run, whose result becomes the exit code. Options that cannot be
 * parsed end the program with code 2 before anything else is done.
 */
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "app/LaunchOptions.h"
#include "backends/headless/HeadlessRunner.h"
#include "platform/Random.h"

#ifdef UMBRASCOPE_HAVE_QT
#include "backends/qt/QtPrograms.h"
#endif

namespace {

// Judges by the environment alone: a variable that is set but empty counts as absent, and no
// connection is tried.
bool hasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Skips argv[0], the program name.
  const auto parsed = LaunchOptions::parse(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.options) {
    std::fprintf(stderr, "umbrascope: %s (see --help)\n", parsed.error.c_str());
    return 2;
  }
  const LaunchOptions& options = *parsed.options;
  if (options.help) {
    std::fputs(LaunchOptions::usage(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("umbrascope %s\n", UMBRASCOPE_VERSION);
    return 0;
  }
  // The one seeding of the random source, before any screen exists.
  platform::Random::seed(options.seed.value_or(static_cast<unsigned>(std::time(nullptr))));
  const bool windowed = !options.headless && hasDisplay();
  // Reported only when a window was not declined, so --headless stays quiet.
  if (!options.headless && !windowed) {
    std::printf("umbrascope: no display found, playing the headless demo instead\n");
  }
#ifdef UMBRASCOPE_HAVE_QT
  return windowed ? qtbackend::runDesktop(options, argc, argv)
                  : qtbackend::runHeadless(options, argc, argv);
#else
  // Never printed together with the notice above, which needs windowed to be false.
  if (windowed) std::printf("umbrascope: built without a window, playing the headless demo\n");
  return headless::runProgram(options, nullptr);
#endif
}
