/*
 * Finds a shared library near the running program, loads it, calls its entry function and
 * remembers the answer under the library's file name. Failures are remembered as well, so a later
 * call repeats the first reason and does not search again.
 */
#include "platform/system/LoadableModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> candidates(const std::string& file) {
  std::error_code ec;
  // For a program at /a/build/tests/run the search goes to /a/build/tests, then /a/build, then the
  // installed module folder below /a/build/tests.
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path folder = program.parent_path();
  return {folder / file, folder.parent_path() / file,
          folder / UMBRASCOPE_INSTALLED_MODULE_DIR / file};
}

struct Opened {
  const void* offer = nullptr;
  std::string problem;
};

Opened open(const LoadableModule& module) {
  std::string tried;
  for (const fs::path& candidate : candidates(module.file)) {
    std::error_code ec;
    if (!fs::is_regular_file(candidate, ec)) {
      tried += (tried.empty() ? "" : ", ") + candidate.lexically_normal().string();
      continue;
    }
    // Kept open for the life of the process: what it made may outlive any owner.
    void* library = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    // The first file found decides: if it does not load, the later candidates are not tried.
    if (!library) {
      return {nullptr, "cannot load " + std::string(module.description) + ": " + dlerror()};
    }
    using Entry = const void* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(library, module.entry));
    if (!entry) {
      return {nullptr, candidate.string() + " is not " + std::string(module.description)};
    }
    return {entry(), ""};
  }
  return {nullptr,
          std::string(module.description) + " is not installed (looked for " + tried + ")"};
}

}  // namespace

const void* openModule(const LoadableModule& module, std::string* problem) {
  static std::mutex mutex;  // guards opened
  static std::map<std::string, Opened> opened;
  // Held while the library loads and its entry runs, so an entry must not call openModule itself.
  std::lock_guard lock(mutex);
  auto found = opened.find(module.file);
  if (found == opened.end()) found = opened.emplace(module.file, open(module)).first;
  if (problem && !found->second.offer) *problem = found->second.problem;
  return found->second.offer;
}

}  // namespace platform
