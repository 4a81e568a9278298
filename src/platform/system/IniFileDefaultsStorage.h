#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/system/UserDefaults.h"

namespace platform {

// The window's user defaults, an INI file as Qt's settings wrote it (older versions read it
// still). It is read only when it is a small regular file and written like every other output
// (a temporary file renamed over it, never through a link). A value the program did not change
// is written back exactly as it was read, whatever it holds. A file that cannot be read is
// reported once, kept beside as "<name>.corrupt" and the defaults start empty.
class IniFileDefaultsStorage : public DefaultsStorage {
 public:
  // Settings are a few lines; anything this large is not ours.
  static constexpr std::size_t kMaxBytes = 1 << 20;

  explicit IniFileDefaultsStorage(std::filesystem::path path) : path_(std::move(path)) {}
  Values load() override;
  void save(const Values& values) override;
  const std::filesystem::path& path() const { return path_; }

 private:
  struct AsRead {
    Value value;
    std::string written;
  };

  std::filesystem::path path_;
  std::map<std::string, AsRead> asRead_;
};

}  // namespace platform
