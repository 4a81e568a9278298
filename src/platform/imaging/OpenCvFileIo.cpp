#include "platform/imaging/OpenCvFileIo.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Where the module may be, by the running program: beside it in a build folder (a test or a
// benchmark one folder down), or where an installation puts it.
std::vector<fs::path> moduleCandidates() {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path folder = program.parent_path();
  return {folder / UMBRASCOPE_OPENCV_IO_MODULE, folder.parent_path() / UMBRASCOPE_OPENCV_IO_MODULE,
          folder / UMBRASCOPE_INSTALLED_MODULE_DIR / UMBRASCOPE_OPENCV_IO_MODULE};
}

struct Loaded {
  const OpenCvFileIo* io = nullptr;
  std::string problem;
};

Loaded load() {
  std::string tried;
  for (const fs::path& candidate : moduleCandidates()) {
    std::error_code ec;
    if (!fs::is_regular_file(candidate, ec)) {
      tried += (tried.empty() ? "" : ", ") + candidate.lexically_normal().string();
      continue;
    }
    // Kept for the life of the process: the pictures and files it opens may outlive any owner.
    void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
      return {nullptr, "cannot load OpenCV's file input and output: " + std::string(dlerror())};
    using Entry = const OpenCvFileIo* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(module, kOpenCvFileIoEntry));
    if (!entry) return {nullptr, candidate.string() + " is not OpenCV's file input and output"};
    return {entry(), ""};
  }
  return {nullptr, "OpenCV's file input and output is not installed (looked for " + tried + ")"};
}

}  // namespace

const OpenCvFileIo* openCvFileIo(std::string* problem) {
  static const Loaded loaded = load();
  if (problem && !loaded.io) *problem = loaded.problem;
  return loaded.io;
}

}  // namespace platform
