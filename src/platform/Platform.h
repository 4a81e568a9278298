#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class AlertCenter;
class AppEventSink;
class AudioPlayer;
class CaptureDevice;
class Composer;
class DevicePose;
class HttpClient;
class Image;
class MediaPlayer;
class PhotoAlbum;
class PlayedSounds;
class ShareSheet;
class UserDefaults;
class View;
enum class MediaType;
struct ShareSheetRequest;
struct SpokenSound;
struct WavData;

// Everything the machine gives the app, as one object: a program installs one that answers
// with real devices (the desktop), with recorders (headless runs) or with fakes (tests). The
// app reaches it through the platform's own entry points (AudioPlayer::create,
// CaptureDevice::defaultDevice, ...), never directly.
//
// A bare Platform is a machine with nothing plugged in: each service answers "not available"
// (with the reason in `error` where there is one) until an implementation says otherwise. It
// also keeps the state the program has one of, so installing a platform starts it afresh.
// Calls may come from any thread. The types are only named here, so every area of the
// platform can forward to this object without depending on the others.
class Platform {
 public:
  virtual ~Platform() = default;

  // The platform installed now (a bare one when none is).
  static std::shared_ptr<Platform> current();
  // A part of the state of the platform installed now, holding that platform alive, so it
  // outlives the platform's replacement on another thread.
  template <typename Part>
  static std::shared_ptr<Part> currentPart(Part& (Platform::*part)()) {
    std::shared_ptr<Platform> platform = current();
    Part& held = (platform.get()->*part)();
    return std::shared_ptr<Part>(std::move(platform), &held);
  }

  // The state, made the first time it is asked for; each is defined in its area, with its
  // type: the pose of the device, the alerts on screen and the sounds playing.
  DevicePose& devicePose();
  AlertCenter& alertCenter();
  PlayedSounds& playedSounds();

  // Media: a player on the machine's audio output for a loaded sound, and a player of a
  // compressed sound file. Without an output (nullptr and no reason), the app plays silently;
  // a reason says why an output failed.
  [[nodiscard]] virtual std::shared_ptr<AudioPlayer> createAudioPlayer(
      std::shared_ptr<const WavData> sound, std::string* error);
  [[nodiscard]] virtual std::shared_ptr<MediaPlayer> createMediaPlayer(
      const std::filesystem::path& file, std::string* error);
  // True for the first caller only, which logs that the app plays silently: once a platform.
  bool takeNoAudioOutputNotice();

  // Capture: whether a capture session can be made at all, and the default device of a kind.
  virtual bool isCaptureSessionAvailable() const;
  virtual std::shared_ptr<CaptureDevice> defaultCaptureDevice(MediaType type);

  // Sensors, asked at each sample: a machine may lose them while the app runs.
  virtual bool isHeadingAvailable() const;
  virtual bool isDeviceMotionAvailable() const;

  // Sharing.
  [[nodiscard]] virtual std::shared_ptr<PhotoAlbum> createPhotoAlbum(std::string* error);
  [[nodiscard]] virtual std::shared_ptr<ShareSheet> createShareSheet(
      const ShareSheetRequest& request, std::string* error);
  [[nodiscard]] virtual std::shared_ptr<Composer> createComposer(const std::string& serviceType,
                                                                 std::string* error);
  [[nodiscard]] virtual std::shared_ptr<HttpClient> createHttpClient(std::string* error);
  [[nodiscard]] virtual bool openURL(const std::string& url, std::string* error);
  // The file of the user's social accounts; none: no accounts.
  virtual std::optional<std::filesystem::path> accountsFile() const;

  // UI: the picture of a view as the screen would show it.
  [[nodiscard]] virtual std::shared_ptr<const Image> renderView(const View& view,
                                                                std::string* error);

  // System: the user's settings (none: the app keeps them in memory), the folder of the user's
  // documents and the one for temporary files (none: the usual ones), and the recording of the
  // moments worth keeping for a replay.
  virtual std::shared_ptr<UserDefaults> userDefaults();
  virtual std::optional<std::filesystem::path> documentsDirectory() const;
  virtual std::optional<std::filesystem::path> temporaryDirectory() const;
  virtual bool isRecordingEvents() const;
  virtual void recordEvent(const std::string& event, const nlohmann::json& fields,
                           const std::shared_ptr<const Image>& picture);
  // Every utterance the app plays, on the thread that asked for it, while the speech engine is
  // held: it must not wait for a thread that may itself be asking for speech.
  virtual void recordSpeech(const SpokenSound& sound);
  virtual void recordSample(const std::string& event, const nlohmann::json& fields);
  virtual void recordHeard(const std::vector<float>& samples, double sampleRate);
  // Where the four above go on a platform that does not keep them itself (none: dropped).
  void setEventSink(std::shared_ptr<AppEventSink> sink);
  std::shared_ptr<AppEventSink> eventSink() const;

 private:
  // One object of an area's, made on first use, on any thread. Shared, as its type is only
  // named here.
  template <typename T>
  class Kept {
   public:
    T& get() {
      std::call_once(made_, [this] { object_ = std::make_shared<T>(); });
      return *object_;
    }

   private:
    std::once_flag made_;
    std::shared_ptr<T> object_;
  };

  Kept<DevicePose> devicePose_;
  Kept<AlertCenter> alertCenter_;
  Kept<PlayedSounds> playedSounds_;
  std::atomic<bool> noAudioOutputTold_{false};
  mutable std::mutex sinkMutex_;
  std::shared_ptr<AppEventSink> sink_;  // guarded by sinkMutex_
};

// Installs a platform for its own lifetime and puts back the one it replaced, so a program or
// a test leaves nothing behind. Installers nest; they end in the reverse order.
class ScopedPlatform {
 public:
  explicit ScopedPlatform(std::shared_ptr<Platform> platform);
  ~ScopedPlatform();
  ScopedPlatform(const ScopedPlatform&) = delete;
  ScopedPlatform& operator=(const ScopedPlatform&) = delete;

 private:
  std::shared_ptr<Platform> previous_;
};

}  // namespace platform
