#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kUsage =
    "Usage: umbrascope [options]\n"
    "\n"
    "Umbrascope, a ghost-detection toy: the camera picture turns grey and glowing and\n"
    "simulated ghosts appear in it, anchored around you by compass heading and gravity.\n"
    "\n"
    "Options:\n"
    "  --help       show this text and exit\n"
    "  --version    show the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("umbrascope %s\n", UMBRASCOPE_VERSION);
      return 0;
    }
    std::fprintf(stderr, "umbrascope: unknown option '%s' (see --help)\n", arg.c_str());
    return 2;
  }
  std::fputs(kUsage, stdout);
  return 0;
}
