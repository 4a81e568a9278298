#pragma once

#include <filesystem>

namespace qtbackend {

// The desktop's share layer: the Pictures folder (Umbrascope/ inside it) as photo album, the
// share sheet and post composer dialogs, accounts from accounts.json in the user's config
// folder, HTTP over QtNetwork, view snapshots and the default URL handlers.
class QtSharing {
 public:
  // `configDir`: where accounts.json lives; empty for the user's config folder.
  static void install(const std::filesystem::path& configDir);
  static std::filesystem::path picturesFolder();
  static std::filesystem::path accountsFile(const std::filesystem::path& configDir);
};

}  // namespace qtbackend
