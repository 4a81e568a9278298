/*
 * Connects the platform's sharing classes to a headless run by registering factories for the photo
 * album, the share sheet and the composer, and by setting no accounts file. Objects made by the
 * last two write to the given log; uninstall() clears the three factories.
 */
#include "backends/headless/HeadlessSharing.h"

#include "backends/headless/RecordingComposer.h"
#include "backends/headless/RecordingShareSheet.h"
#include "platform/AccountStore.h"
#include "platform/FolderPhotoAlbum.h"

namespace headless {

void HeadlessSharing::install(EventLog& events, const std::filesystem::path& outDir) {
  const auto pictures = outDir / "pictures";
  // The path is captured by value, because the factory can be called long after `outDir` is gone.
  platform::PhotoAlbum::setFactory(
      [pictures](std::string*) { return std::make_shared<platform::FolderPhotoAlbum>(pictures); });
  // The log is captured by reference, so this factory does not keep it alive.
  platform::ShareSheet::setFactory(
      [&events](platform::ActivityItems items,
                std::vector<std::shared_ptr<platform::Activity>> activities, std::string*) {
        return std::make_shared<RecordingShareSheet>(events, std::move(items),
                                                     std::move(activities));
      });
  platform::Composer::setFactory([&events](const std::string& serviceType, std::string*) {
    return std::make_shared<RecordingComposer>(events, serviceType);
  });
  platform::AccountStore::setAccountsFile(std::nullopt);
}

void HeadlessSharing::uninstall() {
  platform::PhotoAlbum::setFactory(nullptr);
  platform::ShareSheet::setFactory(nullptr);
  platform::Composer::setFactory(nullptr);
}

}  // namespace headless
