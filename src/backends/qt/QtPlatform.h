#pragma once

#include <filesystem>
#include <memory>

#include "backends/devices/CaptureDeviceChoice.h"
#include "platform/Platform.h"

namespace qtbackend {

class PulseSpeaker;
class SoundServerWatch;

// The desktop's platform: the sound server's speaker mixing every sound played (the melody
// among them), the chosen camera and microphone, settings in an INI file, the Pictures folder
// (Umbrascope/ inside it) as photo album, the share sheet and post composer dialogs, accounts from
// accounts.json in the user's config folder, HTTP over QtNetwork, QPainter pictures of views and
// the desktop's handlers for addresses. Made on the GUI thread with the application object made.
class QtPlatform final : public platform::Platform {
 public:
  struct Options {
    // Where defaults.ini and accounts.json live; empty for the user's config folder
    // (~/.config/umbrascope).
    std::filesystem::path configDir;
    devices::CaptureDeviceOptions capture;
  };

  explicit QtPlatform(const Options& options);
  ~QtPlatform() override;

  static std::filesystem::path picturesFolder();
  // The settings the desktop keeps in `configDir` (empty: the user's config folder).
  static std::shared_ptr<platform::UserDefaults> userDefaultsIn(
      const std::filesystem::path& configDir);

  [[nodiscard]] std::shared_ptr<platform::AudioPlayer> createAudioPlayer(
      std::shared_ptr<const platform::WavData> sound, std::string* error) override;
  [[nodiscard]] std::shared_ptr<platform::MediaPlayer> createMediaPlayer(
      const std::filesystem::path& file, std::string* error) override;
  bool isCaptureSessionAvailable() const override { return true; }
  std::shared_ptr<platform::CaptureDevice> defaultCaptureDevice(platform::MediaType type) override;
  // Without a compass or motion sensor, the keys and the mouse turn and tilt the device.
  bool isHeadingAvailable() const override { return true; }
  bool isDeviceMotionAvailable() const override { return true; }
  [[nodiscard]] std::shared_ptr<platform::PhotoAlbum> createPhotoAlbum(std::string* error) override;
  [[nodiscard]] std::shared_ptr<platform::ShareSheet> createShareSheet(
      const platform::ShareSheetRequest& request, std::string* error) override;
  [[nodiscard]] std::shared_ptr<platform::Composer> createComposer(const std::string& serviceType,
                                                                   std::string* error) override;
  [[nodiscard]] std::shared_ptr<platform::HttpClient> createHttpClient(std::string* error) override;
  [[nodiscard]] bool openURL(const std::string& url, std::string* error) override;
  std::optional<std::filesystem::path> accountsFile() const override;
  [[nodiscard]] std::shared_ptr<const platform::Image> renderView(const platform::View& view,
                                                                  std::string* error) override;
  std::shared_ptr<platform::UserDefaults> userDefaults() override;
  // What the window should tell as it first shows (the camera asked for is not there), if any.
  const std::string& startNotice() const { return startNotice_; }

 private:
  std::filesystem::path configDir_;  // defaults.ini and accounts.json
  std::shared_ptr<SoundServerWatch> soundServer_;
  std::unique_ptr<PulseSpeaker> speaker_;
  std::string startNotice_;  // before devices_, which fill it in
  devices::DefaultDevices devices_;
  std::shared_ptr<platform::UserDefaults> defaults_;
  std::filesystem::path pictures_;
};

}  // namespace qtbackend
