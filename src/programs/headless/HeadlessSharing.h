#pragma once

#include <filesystem>

namespace headless {

// The share layer of headless runs: the photo album is pictures/ in the output folder; the
// share sheet and the post composer record "share" app events; there are no social accounts.
class HeadlessSharing {
 public:
  static void install(const std::filesystem::path& outDir);
  static void uninstall();
};

}  // namespace headless
