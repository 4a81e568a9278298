#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/capture/CaptureDevice.h"
#include "platform/exec/Clock.h"
#include "platform/media/SpokenSound.h"
#include "platform/sharing/ShareSheet.h"
#include "platform/system/UserDefaults.h"

namespace testing_support {

// The platform of tests. Each service answers what its maker makes, or "not available" as a
// bare platform does while the maker is empty; what the app made or did through the platform
// is kept for the test to look at. The flags stand for a machine without a compass, without
// motion sensors or without a capture service. Settings live in memory, one set per platform.
class FakePlatform : public platform::Platform {
 public:
  struct Event {
    double t = 0;  // on the app's clock
    std::string name;
    nlohmann::json fields;
    std::shared_ptr<const platform::Image> picture;
  };

  bool headingAvailable = true;
  bool deviceMotionAvailable = true;
  bool captureSessionAvailable = true;

  std::shared_ptr<platform::CaptureDevice> camera;
  std::shared_ptr<platform::CaptureDevice> microphone;

  std::function<std::shared_ptr<platform::AudioPlayer>(std::shared_ptr<const platform::WavData>,
                                                       std::string* error)>
      makeAudioPlayer;
  std::function<std::shared_ptr<platform::MediaPlayer>(const std::filesystem::path&)>
      makeMediaPlayer;
  std::function<std::shared_ptr<platform::PhotoAlbum>()> makePhotoAlbum;
  std::function<std::shared_ptr<platform::ShareSheet>(const platform::ShareSheetRequest&)>
      makeShareSheet;
  std::function<std::shared_ptr<platform::Composer>(const std::string& serviceType)> makeComposer;
  std::function<std::shared_ptr<platform::HttpClient>()> makeHttpClient;
  // Answers whether the address was taken; empty: nothing can open addresses.
  std::function<bool(const std::string& url)> openAddress;
  std::function<std::shared_ptr<const platform::Image>(const platform::View&)> drawView;
  // Told of every utterance played, on the thread that asked for it.
  std::function<void(const platform::SpokenSound&)> onSpeech;

  std::optional<std::filesystem::path> accounts;
  std::optional<std::filesystem::path> documents;
  std::optional<std::filesystem::path> temporary;
  std::shared_ptr<platform::UserDefaults> defaults =
      std::make_shared<platform::UserDefaults>(std::make_shared<platform::MemoryDefaultsStorage>());

  // What the app did through the platform.
  std::vector<Event> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  void clearEvents() {
    std::lock_guard lock(mutex_);
    events_.clear();
  }
  std::vector<std::string> openedURLs() const {
    std::lock_guard lock(mutex_);
    return openedURLs_;
  }

  [[nodiscard]] std::shared_ptr<platform::AudioPlayer> createAudioPlayer(
      std::shared_ptr<const platform::WavData> sound, std::string* error) override {
    return makeAudioPlayer ? makeAudioPlayer(std::move(sound), error)
                           : Platform::createAudioPlayer(std::move(sound), error);
  }
  [[nodiscard]] std::shared_ptr<platform::MediaPlayer> createMediaPlayer(
      const std::filesystem::path& file, std::string* error) override {
    return makeMediaPlayer ? makeMediaPlayer(file) : Platform::createMediaPlayer(file, error);
  }
  bool isCaptureSessionAvailable() const override { return captureSessionAvailable; }
  std::shared_ptr<platform::CaptureDevice> defaultCaptureDevice(platform::MediaType type) override {
    return type == platform::MediaType::Video ? camera : microphone;
  }
  bool isHeadingAvailable() const override { return headingAvailable; }
  bool isDeviceMotionAvailable() const override { return deviceMotionAvailable; }
  [[nodiscard]] std::shared_ptr<platform::PhotoAlbum> createPhotoAlbum(
      std::string* error) override {
    return makePhotoAlbum ? makePhotoAlbum() : Platform::createPhotoAlbum(error);
  }
  [[nodiscard]] std::shared_ptr<platform::ShareSheet> createShareSheet(
      const platform::ShareSheetRequest& request, std::string* error) override {
    return makeShareSheet ? makeShareSheet(request) : Platform::createShareSheet(request, error);
  }
  [[nodiscard]] std::shared_ptr<platform::Composer> createComposer(const std::string& serviceType,
                                                                   std::string* error) override {
    return makeComposer ? makeComposer(serviceType) : Platform::createComposer(serviceType, error);
  }
  [[nodiscard]] std::shared_ptr<platform::HttpClient> createHttpClient(
      std::string* error) override {
    return makeHttpClient ? makeHttpClient() : Platform::createHttpClient(error);
  }
  [[nodiscard]] bool openURL(const std::string& url, std::string* error) override {
    {
      std::lock_guard lock(mutex_);
      openedURLs_.push_back(url);
    }
    return openAddress ? openAddress(url) : Platform::openURL(url, error);
  }
  std::optional<std::filesystem::path> accountsFile() const override { return accounts; }
  [[nodiscard]] std::shared_ptr<const platform::Image> renderView(const platform::View& view,
                                                                  std::string* error) override {
    return drawView ? drawView(view) : Platform::renderView(view, error);
  }
  std::shared_ptr<platform::UserDefaults> userDefaults() override { return defaults; }
  std::optional<std::filesystem::path> documentsDirectory() const override { return documents; }
  std::optional<std::filesystem::path> temporaryDirectory() const override { return temporary; }
  bool isRecordingEvents() const override { return true; }
  void recordSpeech(const platform::SpokenSound& sound) override {
    if (onSpeech) onSpeech(sound);
  }
  void recordEvent(const std::string& name, const nlohmann::json& fields,
                   const std::shared_ptr<const platform::Image>& picture) override {
    std::lock_guard lock(mutex_);
    events_.push_back({platform::Clock::now(), name, fields, picture});
  }

 private:
  mutable std::mutex mutex_;  // guards events_ and openedURLs_
  std::vector<Event> events_;
  std::vector<std::string> openedURLs_;
};

// A fresh FakePlatform installed for as long as this lives; -> reaches it.
class InstalledFakePlatform {
 public:
  InstalledFakePlatform() : fake_(std::make_shared<FakePlatform>()), installed_(fake_) {}
  FakePlatform* operator->() const { return fake_.get(); }
  FakePlatform& operator*() const { return *fake_; }

 private:
  std::shared_ptr<FakePlatform> fake_;
  platform::ScopedPlatform installed_;
};

}  // namespace testing_support
