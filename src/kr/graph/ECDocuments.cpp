#include "kr/graph/ECDocuments.h"

#include <cstdlib>
#include <mutex>

namespace {

constexpr const char* kAppFolder = "umbrascope";

std::mutex& overrideMutex() {
  static std::mutex mutex;
  return mutex;
}

std::optional<std::filesystem::path>& overridden() {  // guarded by overrideMutex()
  static std::optional<std::filesystem::path> directory;
  return directory;
}

std::optional<std::filesystem::path> absoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  std::filesystem::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

}  // namespace

std::optional<std::filesystem::path> ECDocuments::directory() {
  {
    std::lock_guard lock(overrideMutex());
    if (overridden()) return overridden();
  }
  if (auto data = absoluteFromEnvironment("XDG_DATA_HOME")) return *data / kAppFolder;
  if (auto home = absoluteFromEnvironment("HOME")) return *home / ".local" / "share" / kAppFolder;
  return std::nullopt;
}

void ECDocuments::setDirectory(std::optional<std::filesystem::path> directory) {
  std::lock_guard lock(overrideMutex());
  overridden() = std::move(directory);
}

std::optional<std::filesystem::path> ECDocuments::fileNamed(const std::string& name) {
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string("/\0", 2)) != std::string::npos) {
    return std::nullopt;
  }
  auto folder = directory();
  if (!folder) return std::nullopt;
  return *folder / name;
}
