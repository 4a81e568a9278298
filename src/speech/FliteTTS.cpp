#include "speech/FliteTTS.h"

#include <optional>

#include "platform/Platform.h"
#include "platform/media/AudioPlayer.h"
#include "platform/system/Log.h"
#include "speech/FliteSynthesizer.h"
#include "speech/SpeechTempFile.h"

namespace {

struct SpeechState {
  // The speech lock. Guards flite with its current voice and that voice's prosody; held across
  // a whole request.
  std::mutex lock;
};

SpeechState& speechState() {
  static SpeechState state;
  return state;
}

// Bytes in the UTF-8 sequence that `lead` starts; 1 for a byte that starts none.
std::size_t utf8SequenceLength(unsigned char lead) {
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;
}

// flite takes 8-bit text: each UTF-16 unit of the text becomes one character. The app's texts
// are ASCII; anything else is spoken as a space. Fewer than two units make the empty text.
std::string eightBitText(const std::string& utf8) {
  std::string text;
  std::size_t units = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::size_t length = utf8SequenceLength(lead);
    if (i + length > utf8.size()) length = 1;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) length = 1;
    }
    const std::size_t unitCount = length == 4 ? 2 : 1;  // beyond the BMP: a surrogate pair
    const char spoken = (lead > 0 && lead < 0x80) ? static_cast<char>(lead) : ' ';
    text.append(unitCount, spoken);
    units += unitCount;
    i += length;
  }
  return units >= 2 ? text : std::string();
}

// The wave as a player holds it: 16-bit samples, little-endian.
std::shared_ptr<const platform::WavData> soundOf(const speech::FliteWave& wave) {
  auto sound = std::make_shared<platform::WavData>();
  sound->sampleRate = wave.sampleRate();
  sound->channels = wave.channels();
  sound->bitsPerSample = 16;
  for (const std::int16_t sample : wave.samples()) {
    const auto bits = static_cast<std::uint16_t>(sample);
    sound->data.push_back(static_cast<std::uint8_t>(bits & 0xFF));
    sound->data.push_back(static_cast<std::uint8_t>(bits >> 8));
  }
  return sound;
}

// The sound goes through a file of its own, written, loaded whole by the player and removed at
// once. A folder that is full or cannot be written must not silence the ghost nor lose its
// utterance: the sound is then played from memory.
std::shared_ptr<platform::AudioPlayer> playerThroughFile(const speech::FliteWave& wave,
                                                         const std::filesystem::path& directory) {
  std::string error;
  if (auto file = speech::SpeechTempFile::create(directory, &error)) {
    if (!wave.saveRiff(file->fd())) {
      error = "cannot write " + file->path().string();
    } else if (auto player = platform::AudioPlayer::create(file->path(), &error)) {
      return player;
    }
  }
  platform::Log::system("WARNING: speech played without its file, " + error);
  return platform::AudioPlayer::create(soundOf(wave));
}

}  // namespace

FliteTTS::Request::Request(FliteTTS& engine) : engine_(engine), lock_(speechState().lock) {}

void FliteTTS::Request::setVoice(const std::string& name) { engine_.setVoiceLocked(name); }

void FliteTTS::Request::setPitch(float pitch, float variance, float speed) {
  engine_.setPitchLocked(pitch, variance, speed);
}

void FliteTTS::Request::speakText(const std::string& text) { engine_.speakTextLocked(text); }

FliteTTS::FliteTTS() {
  std::lock_guard lock(speechState().lock);
  setVoiceLocked("cmu_us_kal");
}

FliteTTS::~FliteTTS() = default;

void FliteTTS::setVoice(const std::string& name) {
  std::lock_guard lock(speechState().lock);
  setVoiceLocked(name);
}

void FliteTTS::setPitch(float pitch, float variance, float speed) {
  std::lock_guard lock(speechState().lock);
  setPitchLocked(pitch, variance, speed);
}

void FliteTTS::speakText(const std::string& text) {
  std::lock_guard lock(speechState().lock);
  speakTextLocked(text);
}

void FliteTTS::speak(const std::string& voice, float pitch, float variance, float speed,
                     const std::string& text) {
  Request request(*this);
  request.setVoice(voice);
  request.setPitch(pitch, variance, speed);
  request.speakText(text);
}

void FliteTTS::stopTalking() {
  std::lock_guard lock(playerMutex_);
  cancel_ = true;
  if (audioPlayer_) audioPlayer_->stop();
}

std::shared_ptr<platform::AudioPlayer> FliteTTS::audioPlayer() const {
  std::lock_guard lock(playerMutex_);
  return audioPlayer_;
}

void FliteTTS::setVoiceLocked(const std::string& name) {
  speech::FliteSynthesizer::shared().selectVoice(name);
}

void FliteTTS::setPitchLocked(float pitch, float variance, float speed) {
  speech::FliteSynthesizer::shared().setProsody({pitch, variance, speed});
}

void FliteTTS::speakTextLocked(const std::string& text) {
  cancel_ = false;
  speech::FliteSynthesizer& synthesizer = speech::FliteSynthesizer::shared();
  std::optional<speech::FliteWave> wave = synthesizer.synthesize(eightBitText(text));
  if (!wave) return;

  auto player =
      playerThroughFile(*wave, platform::Platform::current()->temporaryDirectory().value_or(
                                   speech::SpeechTempFile::defaultDirectory()));
  if (!startPlaying(player)) return;

  const speech::Prosody prosody = synthesizer.prosody();
  platform::Platform::current()->recordSpeech({text, synthesizer.currentVoiceName(), prosody.pitch,
                                               prosody.variance, prosody.speed, wave->samples(),
                                               wave->sampleRate()});
}

bool FliteTTS::startPlaying(const std::shared_ptr<platform::AudioPlayer>& player) {
  std::lock_guard lock(playerMutex_);
  if (cancel_) return false;
  if (audioPlayer_) audioPlayer_->stop();
  audioPlayer_ = player;
  if (!audioPlayer_) return false;
  audioPlayer_->play();
  return true;
}
