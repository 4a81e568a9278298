/*
 * Connects the platform's sharing interfaces to their desktop versions. install() works out the
 * picture and account paths, then registers factories and handlers that the platform layer calls
 * later.
 */
#include "backends/qt/QtSharing.h"

#include <QDir>
#include <QStandardPaths>

#include "backends/qt/QtComposer.h"
#include "backends/qt/QtHttpClient.h"
#include "backends/qt/QtShareSheet.h"
#include "backends/qt/QtUrlOpener.h"
#include "backends/qt/QtViewSnapshot.h"
#include "platform/sharing/AccountStore.h"
#include "platform/sharing/Composer.h"
#include "platform/sharing/FolderPhotoAlbum.h"

namespace qtbackend {

std::filesystem::path QtSharing::picturesFolder() {
  QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  // Without a Pictures location from the system, the folder of that name in the home directory is
  // used.
  if (pictures.isEmpty()) pictures = QDir::home().filePath("Pictures");
  return std::filesystem::path(pictures.toStdString()) / "Umbrascope";
}

std::filesystem::path QtSharing::accountsFile(const std::filesystem::path& configDir) {
  // A given folder is used as it is, so /tmp/cfg gives /tmp/cfg/accounts.json; only the user's
  // config folder gets an umbrascope subfolder.
  if (!configDir.empty()) return configDir / "accounts.json";
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return std::filesystem::path(config.toStdString()) / "umbrascope" / "accounts.json";
}

void QtSharing::install(const std::filesystem::path& configDir) {
  const auto pictures = picturesFolder();
  // The path is captured by value because the factory outlives this call; each call makes a new
  // album on the same folder.
  platform::PhotoAlbum::setFactory(
      [pictures](std::string*) { return std::make_shared<platform::FolderPhotoAlbum>(pictures); });
  platform::AccountStore::setAccountsFile(accountsFile(configDir));
  platform::Composer::setFactory(&QtComposer::create);
  QtShareSheet::install();
  QtHttpClient::install();
  QtViewSnapshot::install();
  QtUrlOpener::install();
}

}  // namespace qtbackend
