/*
 * Registers factories with the platform's sharing classes so that albums save into a folder while
 * share sheets and composers are recorders. `install` sets all three and leaves the account store
 * without a file; `uninstall` replaces each factory with null.
 */
#include "programs/headless/HeadlessSharing.h"

#include "backends/devices/RecordingComposer.h"
#include "backends/devices/RecordingShareSheet.h"
#include "platform/sharing/AccountStore.h"
#include "platform/sharing/FolderPhotoAlbum.h"

namespace headless {

void HeadlessSharing::install(const std::filesystem::path& outDir) {
  // Captured by value below, because the factory can be called after the `outDir` reference has
  // ended.
  const auto pictures = outDir / "pictures";
  platform::PhotoAlbum::setFactory(
      [pictures](std::string*) { return std::make_shared<platform::FolderPhotoAlbum>(pictures); });
  platform::ShareSheet::setFactory([](platform::ActivityItems items,
                                      std::vector<std::shared_ptr<platform::Activity>> activities,
                                      std::string*) {
    return std::make_shared<devices::RecordingShareSheet>(std::move(items), std::move(activities));
  });
  platform::Composer::setFactory([](const std::string& serviceType, std::string*) {
    return std::make_shared<devices::RecordingComposer>(serviceType);
  });
  platform::AccountStore::setAccountsFile(std::nullopt);
}

void HeadlessSharing::uninstall() {
  platform::PhotoAlbum::setFactory(nullptr);
  platform::ShareSheet::setFactory(nullptr);
  platform::Composer::setFactory(nullptr);
}

}  // namespace headless
