/*
 * Turns what the app asks of its device into files, events and journal entries. Speech and
 * pictures follow one path: take a number under mutex_, write the file without the lock, then
 * report the event, with the file's name only if the write succeeded. Faults change state under
 * the same mutex, and the methods that create players and albums read it when called.
 */
#include "programs/headless/HeadlessPlatform.h"

#include <cmath>

#include "backends/devices/RecordingComposer.h"
#include "platform/imaging/Image.h"
#include "platform/media/SpokenSound.h"
#include "platform/sharing/FolderPhotoAlbum.h"
#include "platform/system/FileWriting.h"
#include "platform/system/Format.h"
#include "platform/system/Json.h"
#include "platform/system/WavFile.h"

namespace headless {

// pictures_ is built from setup_, not from the parameter, which has been moved from by then; this
// relies on setup_ being declared first.
HeadlessPlatform::HeadlessPlatform(Setup setup, EventLog& events, OutputLosses& losses)
    : setup_(std::move(setup)),
      events_(events),
      losses_(losses),
      // A run of hours keeps only the times of each play, not every sound.
      sounds_(std::make_shared<devices::RecordingAudioPlayer::Journal>(
          devices::RecordingAudioPlayer::Keep::TimesOnly)),
      pictures_(setup_.outDir / "pictures") {}

// Checked only when a player is created; players already made are not told.
void HeadlessPlatform::loseAudioOutput() {
  std::lock_guard lock(mutex_);
  audioLost_ = true;
}

// Redirects the albums created from now on. The pictures that recordEvent writes still go to
// pictures/ in the output folder.
void HeadlessPlatform::movePictures(std::filesystem::path folder) {
  std::lock_guard lock(mutex_);
  pictures_ = std::move(folder);
}

void HeadlessPlatform::moveDocuments(std::filesystem::path folder) {
  std::lock_guard lock(mutex_);
  documents_ = std::move(folder);
}

std::shared_ptr<platform::AudioPlayer> HeadlessPlatform::createAudioPlayer(
    std::shared_ptr<const platform::WavData> sound, std::string* error) {
  {
    std::lock_guard lock(mutex_);
    if (audioLost_) {
      if (error) *error = "no audio output device";
      return nullptr;
    }
  }
  return std::make_shared<devices::RecordingAudioPlayer>(std::move(sound), sounds_);
}

std::shared_ptr<platform::CaptureDevice> HeadlessPlatform::defaultCaptureDevice(
    platform::MediaType type) {
  return setup_.devices.of(type);
}

std::shared_ptr<platform::PhotoAlbum> HeadlessPlatform::createPhotoAlbum(std::string*) {
  std::lock_guard lock(mutex_);
  return std::make_shared<platform::FolderPhotoAlbum>(pictures_);
}

// The sheets share one shareChoice_, through which a choice made by chooseNextShare reaches them.
std::shared_ptr<platform::ShareSheet> HeadlessPlatform::createShareSheet(
    const platform::ShareSheetRequest& request, std::string*) {
  return std::make_shared<devices::RecordingShareSheet>(
      request.items, request.applicationActivities, shareChoice_);
}

std::shared_ptr<platform::Composer> HeadlessPlatform::createComposer(const std::string& serviceType,
                                                                     std::string*) {
  return std::make_shared<devices::RecordingComposer>(serviceType);
}

// Nothing is opened: the address is logged and success reported.
bool HeadlessPlatform::openURL(const std::string& url, std::string*) {
  events_.write("url", {{"url", url}});
  return true;
}

std::shared_ptr<const platform::Image> HeadlessPlatform::renderView(const platform::View& view,
                                                                    std::string* error) {
  if (!setup_.renderView) return Platform::renderView(view, error);
  return setup_.renderView(view);
}

void HeadlessPlatform::recordSpeech(const platform::SpokenSound& sound) {
  std::size_t number;
  {
    std::lock_guard lock(mutex_);
    // Numbers start at 0, so the first file is 0000.wav; a failed write still uses up its number.
    number = spoken_++;
  }
  const auto path = setup_.speechOut / platform::format("%04zd.wav", {number});
  nlohmann::json fields = {
      {"voice", sound.voice},       {"pitch", sound.pitch},
      {"variance", sound.variance}, {"speed", sound.speed},
      {"text", sound.text},         {"duration", std::round(sound.duration() * 1e4) / 1e4}};
  // The event names the file only when it exists; inside the output folder, paths in events
  // are relative to it.
  std::string error;
  if (platform::writeWav16(path, sound.sampleRate, 1, sound.samples, &error)) {
    // Compares the paths as text, without touching the disk. With the output in out/run,
    // out/run/speech/0003.wav becomes speech/0003.wav, while out/voices/0003.wav would give
    // ../voices/0003.wav and so keeps its full path. An empty result, as between an absolute and a
    // relative path, keeps the full path too.
    const auto relative = path.lexically_relative(setup_.outDir);
    fields["file"] =
        !relative.empty() && *relative.begin() != ".." ? relative.string() : path.string();
  } else {
    losses_.lost("speech file", error);
  }
  // Logged even when the file was lost, just without "file"; the journal is told only of speech
  // that has one.
  events_.write("speech", fields);
  if (auto journal = currentJournal(); journal && fields.contains("file"))
    journal->speechKept(sound.text, fields["file"].get<std::string>());
}

// Holds nothing until moveDocuments names a folder.
std::optional<std::filesystem::path> HeadlessPlatform::documentsDirectory() const {
  std::lock_guard lock(mutex_);
  return documents_;
}

std::optional<std::filesystem::path> HeadlessPlatform::temporaryDirectory() const {
  return setup_.outDir / "tmp";
}

void HeadlessPlatform::recordEvent(const std::string& event, const nlohmann::json& fields,
                                   const std::shared_ptr<const platform::Image>& picture) {
  // Copied because the file's name may be added to the fields.
  nlohmann::json written = fields;
  if (picture && !picture->empty()) {
    // What the user photographed, as it went to the share screen.
    std::size_t number;
    {
      std::lock_guard lock(mutex_);
      // Counted before use, unlike the utterances: the first picture is taken_0001.png.
      number = ++taken_;
    }
    // Encoded as the album encodes what it saves, so both show the same colours.
    const std::string file = platform::format("pictures/taken_%04zd.png", {number});
    const auto png = platform::FolderPhotoAlbum::encodePNG(*picture);
    const auto stored =
        png ? platform::writeFileAtomically(setup_.outDir / file, *png) : platform::WriteResult{};
    // The event names the file only when it exists.
    if (stored) {
      written["file"] = file;
    } else {
      // Without a PNG no write was tried, so the reason given is the encoding, not a writer's
      // error.
      losses_.lost("picture", png ? stored.error : "cannot encode " + file);
    }
  }
  events_.write(event, written);
  if (auto journal = currentJournal()) journal->event(event, written, picture);
}

// Samples go to the journal alone: they add no line to the event log and do not change its counts.
void HeadlessPlatform::recordSample(const std::string& event, const nlohmann::json& fields) {
  if (auto journal = currentJournal()) journal->sample(event, fields);
}

void HeadlessPlatform::recordHeard(const std::vector<float>& samples, double sampleRate) {
  if (auto journal = currentJournal()) journal->heard(samples, sampleRate);
}

// A null journal ends the journalling; events and files go on as before.
void HeadlessPlatform::setJournal(std::shared_ptr<journal::SessionJournal> journal) {
  std::lock_guard lock(mutex_);
  journal_ = std::move(journal);
}

// Returns a shared copy, so callers use the journal without holding mutex_ and it stays alive even
// if setJournal replaces it meanwhile.
std::shared_ptr<journal::SessionJournal> HeadlessPlatform::currentJournal() const {
  std::lock_guard lock(mutex_);
  return journal_;
}

}  // namespace headless
