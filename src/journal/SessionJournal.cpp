/*
 * Turns the app's events into lines of journal.jsonl, appended under one mutex so that calls from
 * several threads do not mix. Most lines are written at once, but two kinds wait: a word is held
 * until its sound arrives, the next word comes or the session ends, and a question is written when
 * its recording stops, with the samples heard() gathered since the start. end() flushes a held
 * word, writes session_end and closes the journal to later lines. A line or sound that could not
 * be written is counted as lost.
 */
#include "journal/SessionJournal.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>

#include "journal/JournalEntry.h"
#include "platform/imaging/Image.h"
#include "platform/media/SpokenSound.h"

namespace journal {
namespace {

// A question longer than this (a recording left running) keeps its first part only.
constexpr double kLongestQuestionSeconds = 60;

// Makes the folder while the members are being initialised, because file_ is given its path before
// the constructor's body runs; folder_ must therefore stay declared before file_.
std::filesystem::path journalFileIn(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder / "journal.jsonl";
}

// The named fields of `fields`, those it has.
nlohmann::json pick(const nlohmann::json& fields, std::initializer_list<const char*> names) {
  nlohmann::json picked = nlohmann::json::object();
  for (const char* name : names)
    if (auto it = fields.find(name); it != fields.end()) picked[name] = *it;
  return picked;
}

// Clamped first, as a sample beyond 1 would not fit 16 bits. 1 gives 32767, -1 gives -32767 and
// 0.5 rounds from 16383.5 to 16384.
std::int16_t toInt16(float sample) {
  return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

std::string isoDateUtc(double unixSeconds) {
  // floor, because the cast alone would round times before 1970 up: -0.5 belongs to 23:59:59 of
  // the day before.
  const auto seconds = static_cast<std::time_t>(std::floor(unixSeconds));
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

SessionJournal::SessionJournal(std::filesystem::path folder, std::function<double()> clock,
                               const SessionStart& start, Options options)
    : folder_(std::move(folder)),
      clock_(std::move(clock)),
      options_(options),
      file_(journalFileIn(folder_)),
      media_(folder_) {
  const std::lock_guard lock(mutex_);
  writeNow("session_start", {{"date", start.date},
                             {"language", start.language},
                             {"camera", start.camera},
                             {"sensors", start.sensors}});
}

SessionJournal::~SessionJournal() { end(); }

void SessionJournal::end() {
  const std::lock_guard lock(mutex_);
  if (ended_) return;
  // Comes before ended_ is set, since write() drops what follows it; the held word so lands ahead
  // of session_end.
  flushWord();
  writeNow("session_end", nlohmann::json::object());
  ended_ = true;
}

void SessionJournal::write(double t, const std::string& event, const nlohmann::json& fields) {
  if (ended_) return;
  if (!file_.append(platform::JsonLineFile::line(t, event, fields, nullptr)))
    lose("cannot write journal.jsonl: " + std::string(std::strerror(errno)));
}

// clock_ is called with mutex_ held, so it must not call back into the journal: the mutex is not
// recursive.
void SessionJournal::writeNow(const std::string& event, const nlohmann::json& fields) {
  write(clock_(), event, fields);
}

void SessionJournal::lose(const std::string& why) {
  ++lost_;
  lastLoss_ = why;
}

void SessionJournal::event(const std::string& event, const nlohmann::json& fields,
                           const std::shared_ptr<const platform::Image>& picture) {
  // Handed on before the lock is taken: picture() locks mutex_ itself, and a second lock by the
  // same thread would deadlock.
  if (event == "picture") return this->picture(fields, picture);
  const std::lock_guard lock(mutex_);
  if (event == "word") {
    // There is room for one held word, so an earlier one is written now. The new word takes its
    // time here, not when it is said.
    flushWord();
    const std::string written = textField(fields, "written");
    word_ = PendingWord{clock_(), pick(fields, {"ghost"}), written};
    word_->fields["text"] = written;
  } else if (event == "recording") {
    const bool starting = fields.value("state", nlohmann::json()) == "start";
    // The question is written before heard_ is cleared, because it takes its sound from there. A
    // stop without a start writes no question.
    if (!starting && listening_) question();
    listening_ = starting;
    heard_.clear();
  } else if (event == "answer") {
    writeNow("answer", pick(fields, {"text", "percent"}));
  } else {
    ghostEvent(event, fields);
  }
}

void SessionJournal::ghostEvent(const std::string& event, const nlohmann::json& fields) {
  if (event == "ghost_born") {
    writeNow("ghost_appeared", pick(fields, {"id", "type", "typeKey", "age", "frequency"}));
  } else if (event == "seen") {
    // An id of null: no ghost in sight any more.
    writeNow("ghost_seen", pick(fields, {"id"}));
  } else if (event == "ghost_died") {
    writeNow("ghost_left", pick(fields, {"id"}));
  }
}

void SessionJournal::picture(nlohmann::json fields,
                             const std::shared_ptr<const platform::Image>& picture) {
  const std::lock_guard lock(mutex_);
  nlohmann::json written = pick(fields, {"ghost", "file"});
  std::string error;
  if (picture && !picture->empty()) {
    // A picture the session folder has already is named, not copied.
    if (!written.contains("file")) {
      if (auto file = media_.keepPicture(*picture, &error))
        written["file"] = *file;
      else
        lose(error);
    }
    if (auto thumbnail = media_.keepThumbnail(*picture, &error))
      written["thumbnail"] = *thumbnail;
    else
      lose(error);
  }
  // Written even when there were no pixels or they could not be kept, with the fields that are
  // known.
  writeNow("picture", written);
}

void SessionJournal::sample(const std::string& event, const nlohmann::json& fields) {
  const std::lock_guard lock(mutex_);
  if (event == "emf") writeNow("emf", pick(fields, {"level"}));
}

void SessionJournal::speech(const platform::SpokenSound& sound) {
  const std::lock_guard lock(mutex_);
  // Checked before the sound is kept, so speech that matches no held word leaves no file in
  // media/.
  if (!word_ || word_->text != sound.text) return;
  std::string error;
  auto file = media_.keepSound("word", sound.samples, sound.sampleRate, &error);
  if (!file) lose(error);
  wordSaid(sound.text, file);
}

void SessionJournal::speechKept(const std::string& text, const std::string& file) {
  const std::lock_guard lock(mutex_);
  wordSaid(text, file);
}

void SessionJournal::wordSaid(const std::string& text, const std::optional<std::string>& file) {
  if (!word_ || word_->text != text) return;
  if (file) word_->fields["sound"] = *file;
  // The word's own time: one that appeared at 12.0 and was said at 14.5 is written as 12.0,
  // possibly after lines with later times.
  write(word_->t, "word", word_->fields);
  word_.reset();
}

void SessionJournal::flushWord() {
  // A word whose sound never came (no voice to say it) is kept without one.
  if (!word_) return;
  write(word_->t, "word", word_->fields);
  word_.reset();
}

void SessionJournal::heard(const std::vector<float>& samples, double sampleRate) {
  const std::lock_guard lock(mutex_);
  if (!listening_ || !options_.keepQuestions || sampleRate <= 0) return;
  heardRate_ = static_cast<int>(std::lround(sampleRate));
  // The bound is for the whole question, not for one call: at 16000 samples a second it is 960000.
  const auto room = static_cast<std::size_t>(kLongestQuestionSeconds * heardRate_);
  // With 950000 held and 20000 coming, 10000 are taken. The inner min keeps the unsigned
  // subtraction from wrapping when the rate drops and heard_ is already past the new bound.
  const std::size_t taken = std::min(samples.size(), room - std::min(room, heard_.size()));
  std::transform(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(taken),
                 std::back_inserter(heard_), toInt16);
}

void SessionJournal::question() {
  nlohmann::json fields = nlohmann::json::object();
  if (options_.keepQuestions && !heard_.empty()) {
    std::string error;
    if (auto file = media_.keepSound("question", heard_, heardRate_, &error))
      fields["sound"] = *file;
    else
      lose(error);
  }
  writeNow("question", fields);
}

// Unlike the "recording" event, which brackets a question, this marks a movie and leaves
// listening_ alone.
void SessionJournal::recording(bool started, const std::string& file) {
  const std::lock_guard lock(mutex_);
  writeNow("recording", {{"state", started ? "start" : "stop"}, {"file", file}});
}

std::size_t SessionJournal::lost() const {
  const std::lock_guard lock(mutex_);
  return lost_;
}

// Returns a copy, as lastLoss_ can change once the lock is released.
std::string SessionJournal::lastLoss() const {
  const std::lock_guard lock(mutex_);
  return lastLoss_;
}

}  // namespace journal
