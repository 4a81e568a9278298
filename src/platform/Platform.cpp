/*
 * Keeps the one platform installed for the whole process, and gives the base class its answers for
 * a machine without devices. Platform::current() hands out a shared copy under a lock;
 * ScopedPlatform swaps its platform in when built and swaps the old one back when destroyed. The
 * record calls look up the event sink afresh each time, so it can be set or removed while other
 * threads record.
 */
#include "platform/Platform.h"

#include <mutex>
#include <utility>

#include "platform/AppEventSink.h"

namespace platform {
namespace {

// The platform installed now. Taken under a lock: installs are rare and a copy is cheap.
struct Installed {
  std::mutex mutex;  // guards platform
  std::shared_ptr<Platform> platform = std::make_shared<Platform>();
};

// Built on first use, which the language makes thread-safe, so static initializers in other source
// files can already ask for the platform.
Installed& installed() {
  static Installed state;
  return state;
}

// The old platform leaves as the return value. If the caller drops the last reference, its
// destructor runs after the lock is released and may itself call Platform::current() without
// deadlocking.
std::shared_ptr<Platform> exchangeInstalled(std::shared_ptr<Platform> platform) {
  std::lock_guard lock(installed().mutex);
  return std::exchange(installed().platform, std::move(platform));
}

template <typename T>
[[nodiscard]] std::shared_ptr<T> unavailable(std::string* error, const char* reason) {
  if (error) *error = reason;
  return nullptr;
}

}  // namespace

std::shared_ptr<Platform> Platform::current() {
  std::lock_guard lock(installed().mutex);
  return installed().platform;
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the players of other platforms keep it
std::shared_ptr<AudioPlayer> Platform::createAudioPlayer(std::shared_ptr<const WavData>,
                                                         std::string*) {
  // The error string stays untouched, as a reason would turn silent playback into a failed output.
  return nullptr;
}

std::shared_ptr<MediaPlayer> Platform::createMediaPlayer(const std::filesystem::path&,
                                                         std::string*) {
  return nullptr;
}

// The exchange answers the old value: the first call gets false and returns true, later ones get
// true and return false, even when threads race.
bool Platform::takeNoAudioOutputNotice() { return !noAudioOutputTold_.exchange(true); }

bool Platform::isCaptureSessionAvailable() const { return false; }

std::shared_ptr<CaptureDevice> Platform::defaultCaptureDevice(MediaType) { return nullptr; }

bool Platform::isHeadingAvailable() const { return false; }

bool Platform::isDeviceMotionAvailable() const { return false; }

std::shared_ptr<PhotoAlbum> Platform::createPhotoAlbum(std::string* error) {
  return unavailable<PhotoAlbum>(error, "no photo album");
}

std::shared_ptr<ShareSheet> Platform::createShareSheet(const ShareSheetRequest&,
                                                       std::string* error) {
  return unavailable<ShareSheet>(error, "no share sheet");
}

std::shared_ptr<Composer> Platform::createComposer(const std::string&, std::string* error) {
  return unavailable<Composer>(error, "no post composer");
}

std::shared_ptr<HttpClient> Platform::createHttpClient(std::string* error) {
  return unavailable<HttpClient>(error, "no network");
}

bool Platform::openURL(const std::string& url, std::string* error) {
  if (error) *error = "nothing can open " + url;
  return false;
}

std::optional<std::filesystem::path> Platform::accountsFile() const { return std::nullopt; }

std::shared_ptr<const Image> Platform::renderView(const View&, std::string* error) {
  return unavailable<const Image>(error, "no view renderer");
}

std::shared_ptr<UserDefaults> Platform::userDefaults() { return nullptr; }

std::optional<std::filesystem::path> Platform::documentsDirectory() const { return std::nullopt; }

std::optional<std::filesystem::path> Platform::temporaryDirectory() const { return std::nullopt; }

bool Platform::isRecordingEvents() const { return false; }

void Platform::recordEvent(const std::string& event, const nlohmann::json& fields,
                           const std::shared_ptr<const Image>& picture) {
  // This copy keeps the sink alive through the call even if setEventSink replaces it meanwhile,
  // and sinkMutex_ is no longer held while the sink works.
  if (auto sink = eventSink()) sink->event(event, fields, picture);
}

void Platform::recordSpeech(const SpokenSound& sound) {
  if (auto sink = eventSink()) sink->speech(sound);
}

void Platform::recordSample(const std::string& event, const nlohmann::json& fields) {
  if (auto sink = eventSink()) sink->sample(event, fields);
}

void Platform::recordHeard(const std::vector<float>& samples, double sampleRate) {
  if (auto sink = eventSink()) sink->heard(samples, sampleRate);
}

void Platform::setEventSink(std::shared_ptr<AppEventSink> sink) {
  const std::lock_guard lock(sinkMutex_);
  sink_ = std::move(sink);
}

std::shared_ptr<AppEventSink> Platform::eventSink() const {
  const std::lock_guard lock(sinkMutex_);
  return sink_;
}

ScopedPlatform::ScopedPlatform(std::shared_ptr<Platform> platform)
    : previous_(exchangeInstalled(std::move(platform))) {}

// Restores previous_ without checking what is installed now. With A installed and then B, ending A
// first and B second would leave A installed.
ScopedPlatform::~ScopedPlatform() { exchangeInstalled(std::move(previous_)); }

}  // namespace platform
