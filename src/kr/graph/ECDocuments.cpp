/*
 * Picks the folder for the user's files from the first source that gives one, and builds paths to
 * plain file names inside it. It only works out paths and creates no folder.
 */
#include "kr/graph/ECDocuments.h"

#include <cstdlib>

#include "platform/Platform.h"

namespace {

constexpr const char* kAppFolder = "umbrascope";

std::optional<std::filesystem::path> absoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // An empty value counts as unset.
  if (!value || !*value) return std::nullopt;
  std::filesystem::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

}  // namespace

std::optional<std::filesystem::path> ECDocuments::directory() {
  if (auto folder = platform::Platform::current()->documentsDirectory()) return folder;
  if (auto data = absoluteFromEnvironment("XDG_DATA_HOME")) return *data / kAppFolder;
  if (auto home = absoluteFromEnvironment("HOME")) return *home / ".local" / "share" / kAppFolder;
  return std::nullopt;
}

std::optional<std::filesystem::path> ECDocuments::fileNamed(const std::string& name) {
  // The explicit length 2 keeps the NUL character in the searched set; without it the string would
  // end after the slash.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string("/\0", 2)) != std::string::npos) {
    return std::nullopt;
  }
  auto folder = directory();
  if (!folder) return std::nullopt;
  return *folder / name;
}
