#pragma once

#include <filesystem>

namespace headless {

class EventLog;

// The share layer of headless runs: the photo album is pictures/ in the output folder; the
// share sheet and the post composer write "share" events; there are no social accounts.
// The events log must outlive the installation: uninstall() before it goes.
class HeadlessSharing {
 public:
  static void install(EventLog& events, const std::filesystem::path& outDir);
  static void uninstall();
};

}  // namespace headless
