#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include "backends/devices/CaptureDeviceChoice.h"
#include "backends/devices/RecordingAudioPlayer.h"
#include "backends/devices/RecordingShareSheet.h"
#include "journal/SessionJournal.h"
#include "platform/Platform.h"
#include "programs/headless/EventLog.h"
#include "programs/headless/OutputLosses.h"

namespace headless {

// The platform of headless runs: nothing is heard (every play goes to a journal, every
// utterance to a WAV file and a "speech" event), the chosen
// devices capture, the photo album is pictures/ in the output folder, share sheets and post
// composers record "share" events, addresses opened become "url" events, the app's moments
// become events (with the pictures taken written beside them), the settings live in a JSON
// file, and there are no social accounts and no network.
//
// A scenario chooses what the next share sheet does. Its faults break the platform while it
// runs: the audio output goes away, the Pictures or documents folder moves somewhere nothing
// can be written.
class HeadlessPlatform final : public platform::Platform {
 public:
  using ViewRenderer =
      std::function<std::shared_ptr<const platform::Image>(const platform::View& view)>;

  struct Setup {
    std::filesystem::path outDir;
    // Where each utterance is written as a WAV file.
    std::filesystem::path speechOut;
    std::shared_ptr<platform::UserDefaults> defaults;
    devices::DefaultDevices devices;
    // Drawing views needs a toolkit, which the program gives; none: views cannot be drawn.
    ViewRenderer renderView;
  };

  // `events` and `losses` must outlive the platform.
  HeadlessPlatform(Setup setup, EventLog& events, OutputLosses& losses);

  // What every player made by this platform played.
  const std::shared_ptr<devices::RecordingAudioPlayer::Journal>& sounds() const { return sounds_; }

  // The activity type the next share sheet shown chooses (once).
  void chooseNextShare(std::string activityType) {
    shareChoice_->chooseNext(std::move(activityType));
  }

  void loseAudioOutput();
  void movePictures(std::filesystem::path folder);
  void moveDocuments(std::filesystem::path folder);

  [[nodiscard]] std::shared_ptr<platform::AudioPlayer> createAudioPlayer(
      std::shared_ptr<const platform::WavData> sound, std::string* error) override;
  bool isCaptureSessionAvailable() const override { return true; }
  std::shared_ptr<platform::CaptureDevice> defaultCaptureDevice(platform::MediaType type) override;
  // The pose the scenario gives stands in for the sensors.
  bool isHeadingAvailable() const override { return true; }
  bool isDeviceMotionAvailable() const override { return true; }
  [[nodiscard]] std::shared_ptr<platform::PhotoAlbum> createPhotoAlbum(std::string* error) override;
  [[nodiscard]] std::shared_ptr<platform::ShareSheet> createShareSheet(
      const platform::ShareSheetRequest& request, std::string* error) override;
  [[nodiscard]] std::shared_ptr<platform::Composer> createComposer(const std::string& serviceType,
                                                                   std::string* error) override;
  [[nodiscard]] bool openURL(const std::string& url, std::string* error) override;
  [[nodiscard]] std::shared_ptr<const platform::Image> renderView(const platform::View& view,
                                                                  std::string* error) override;
  std::shared_ptr<platform::UserDefaults> userDefaults() override { return setup_.defaults; }
  std::optional<std::filesystem::path> documentsDirectory() const override;
  std::optional<std::filesystem::path> temporaryDirectory() const override;
  bool isRecordingEvents() const override { return true; }
  void recordEvent(const std::string& event, const nlohmann::json& fields,
                   const std::shared_ptr<const platform::Image>& picture) override;
  void recordSpeech(const platform::SpokenSound& sound) override;
  void recordSample(const std::string& event, const nlohmann::json& fields) override;
  void recordHeard(const std::vector<float>& samples, double sampleRate) override;
  // The session's journal, which takes the moments too, naming the files the run writes.
  void setJournal(std::shared_ptr<journal::SessionJournal> journal);

 private:
  std::shared_ptr<journal::SessionJournal> currentJournal() const;

  const Setup setup_;
  EventLog& events_;
  OutputLosses& losses_;
  const std::shared_ptr<devices::RecordingAudioPlayer::Journal> sounds_;
  const std::shared_ptr<devices::ShareChoice> shareChoice_ =
      std::make_shared<devices::ShareChoice>();
  mutable std::mutex mutex_;  // guards what faults change (the three below), the counts, journal_
  bool audioLost_ = false;
  std::filesystem::path pictures_;
  std::optional<std::filesystem::path> documents_;
  std::size_t taken_ = 0;   // pictures taken so far
  std::size_t spoken_ = 0;  // utterances written so far
  std::shared_ptr<journal::SessionJournal> journal_;
};

}  // namespace headless
