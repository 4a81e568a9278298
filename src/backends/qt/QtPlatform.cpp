/*
 * Builds the desktop's services and hands them to the app through the platform interface. The
 * constructor settles the config folder first, since the settings and the accounts path both
 * derive from it. One sound server watch is shared by the speaker and the capture devices. The
 * settings object and the devices are kept as members, while players, albums, share sheets and
 * HTTP clients are made on request. Only createComposer passes its error string on; the other
 * methods that take one leave it untouched.
 */
#include "backends/qt/QtPlatform.h"

#include <QDir>
#include <QStandardPaths>

#include "backends/qt/drawing/QtViewSnapshot.h"
#include "backends/qt/media/PulseSpeaker.h"
#include "backends/qt/media/QtCaptureDevices.h"
#include "backends/qt/media/SoundServerWatch.h"
#include "backends/qt/sharing/QtComposer.h"
#include "backends/qt/sharing/QtHttpClient.h"
#include "backends/qt/sharing/QtShareSheet.h"
#include "backends/qt/sharing/QtUrlOpener.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/MediaPlayer.h"
#include "platform/sharing/FolderPhotoAlbum.h"
#include "platform/system/IniFileDefaultsStorage.h"
#include "platform/system/Log.h"
#include "platform/system/UserDefaults.h"

namespace qtbackend {
namespace {

// The user's folder of settings and accounts. Settings of earlier versions, kept by Qt in
// ~/.config/Umbrascope/Umbrascope.conf, are carried over once so none is lost.
std::filesystem::path userConfigFolder() {
  const std::filesystem::path config =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
  auto folder = config / "umbrascope";
  const auto earlier = config / "Umbrascope" / "Umbrascope.conf";
  std::error_code ec;
  // Copies only while defaults.ini is missing, so newer settings are not overwritten, and the
  // earlier file stays where it is. The error_code overloads report failures without throwing; the
  // folder is returned either way.
  if (!std::filesystem::exists(folder / "defaults.ini", ec) &&
      std::filesystem::exists(earlier, ec)) {
    std::filesystem::create_directories(folder, ec);
    std::filesystem::copy_file(earlier, folder / "defaults.ini", ec);
  }
  return folder;
}

}  // namespace

// Members are built in the order the header declares them: soundServer_ before the speaker and the
// devices that take it, configDir_ before defaults_. startNotice_ must already exist when its
// address is passed on for devices_.
QtPlatform::QtPlatform(const Options& options)
    : configDir_(options.configDir.empty() ? userConfigFolder() : options.configDir),
      soundServer_(std::make_shared<SoundServerWatch>()),
      speaker_(std::make_unique<PulseSpeaker>(playedSounds(), soundServer_)),
      devices_(desktopCaptureDevices(options.capture, soundServer_, &startNotice_)),
      defaults_(userDefaultsIn(configDir_)),
      pictures_(picturesFolder()) {}

// Defined here because deleting the speaker through its unique_ptr needs the complete
// PulseSpeaker, which the header only declares.
QtPlatform::~QtPlatform() = default;

std::shared_ptr<platform::UserDefaults> QtPlatform::userDefaultsIn(
    const std::filesystem::path& configDir) {
  // With /tmp/u the settings live in /tmp/u/defaults.ini; an empty path may also trigger the
  // carrying over of earlier settings. Each call makes a separate UserDefaults object.
  const auto folder = configDir.empty() ? userConfigFolder() : configDir;
  return std::make_shared<platform::UserDefaults>(
      std::make_shared<platform::IniFileDefaultsStorage>(folder / "defaults.ini"));
}

std::filesystem::path QtPlatform::picturesFolder() {
  QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  // Qt may know no pictures location; the home folder's Pictures then stands in. Only the path is
  // worked out, no folder is created.
  if (pictures.isEmpty()) pictures = QDir::home().filePath("Pictures");
  return std::filesystem::path(pictures.toStdString()) / "Umbrascope";
}

// The players keep time and tell the played sounds; the speaker mixes what those hear, so that
// no toolkit player can hold the program when the sound server goes.
std::shared_ptr<platform::AudioPlayer> QtPlatform::createAudioPlayer(
    std::shared_ptr<const platform::WavData> sound, std::string*) {
  return platform::AudioPlayer::keepingTime(std::move(sound));
}

std::shared_ptr<platform::MediaPlayer> QtPlatform::createMediaPlayer(const std::filesystem::path&,
                                                                     std::string*) {
  return std::make_shared<platform::MediaPlayer>();
}

std::shared_ptr<platform::CaptureDevice> QtPlatform::defaultCaptureDevice(
    platform::MediaType type) {
  return devices_.of(type);
}

std::shared_ptr<platform::PhotoAlbum> QtPlatform::createPhotoAlbum(std::string*) {
  return std::make_shared<platform::FolderPhotoAlbum>(pictures_);
}

std::shared_ptr<platform::ShareSheet> QtPlatform::createShareSheet(
    const platform::ShareSheetRequest& request, std::string*) {
  return std::make_shared<QtShareSheet>(request.items, request.applicationActivities);
}

std::shared_ptr<platform::Composer> QtPlatform::createComposer(const std::string& serviceType,
                                                               std::string* error) {
  return QtComposer::create(serviceType, error);
}

std::shared_ptr<platform::HttpClient> QtPlatform::createHttpClient(std::string*) {
  return std::make_shared<QtHttpClient>();
}

bool QtPlatform::openURL(const std::string& url, std::string*) { return QtUrlOpener::openURL(url); }

std::optional<std::filesystem::path> QtPlatform::accountsFile() const {
  // The path is returned whether or not the file exists.
  return configDir_ / "accounts.json";
}

std::shared_ptr<const platform::Image> QtPlatform::renderView(const platform::View& view,
                                                              std::string*) {
  return QtViewSnapshot::render(view);
}

std::shared_ptr<platform::UserDefaults> QtPlatform::userDefaults() { return defaults_; }

}  // namespace qtbackend
