#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "journal/JournalMedia.h"
#include "platform/AppEventSink.h"
#include "platform/system/JsonLineFile.h"

namespace journal {

// What a session started with, for its first line.
struct SessionStart {
  std::string date;  // ISO 8601, UTC
  std::string language;
  std::string camera;
  std::string sensors;
};

// `unixSeconds` as ISO 8601 in UTC, to the second: 2027-01-05T05:12:33Z.
std::string isoDateUtc(double unixSeconds);

// A session's journal.jsonl, written as the session goes from the moments the app records:
// each line whole (platform::JsonLineFile), so a killed session keeps what it had. The app's
// own events are turned into the journal's (ghost_born into ghost_appeared, a word with the
// sound it was said with, the question's recording into a question with its sound); the
// sounds and pictures it names are kept in media/ unless the session folder has them already
// (a headless run's speech/ and pictures/). Called from any thread.
class SessionJournal final : public platform::AppEventSink {
 public:
  struct Options {
    bool keepQuestions = true;  // the recorded question's sound, kept or not
  };

  // Writes session_start in `folder`, made when missing; `clock` answers the seconds since the
  // session started.
  SessionJournal(std::filesystem::path folder, std::function<double()> clock,
                 const SessionStart& start, Options options);
  ~SessionJournal() override;  // ends the session, when end() did not
  SessionJournal(const SessionJournal&) = delete;
  SessionJournal& operator=(const SessionJournal&) = delete;

  bool isOpen() const { return file_.isOpen(); }
  const std::string& openError() const { return file_.openError(); }
  const std::filesystem::path& folder() const { return folder_; }

  // Writes session_end, once; the journal takes nothing after it.
  void end();

  void event(const std::string& event, const nlohmann::json& fields,
             const std::shared_ptr<const platform::Image>& picture) override;
  void sample(const std::string& event, const nlohmann::json& fields) override;
  // The desktop's speech: the sound of a word is kept in media/.
  void speech(const platform::SpokenSound& sound) override;
  void heard(const std::vector<float>& samples, double sampleRate) override;
  // Speech the session folder keeps already at `file` (relative to it).
  void speechKept(const std::string& text, const std::string& file);
  // A movie of the session begun or ended, `file` where it goes.
  void recording(bool started, const std::string& file);

  // Lines and media that could not be written, and the last reason.
  std::size_t lost() const;
  std::string lastLoss() const;

 private:
  struct PendingWord {
    double t;
    nlohmann::json fields;
    std::string text;  // as it will be said
  };

  void write(double t, const std::string& event, const nlohmann::json& fields);    // mutex_ held
  void writeNow(const std::string& event, const nlohmann::json& fields);           // mutex_ held
  void wordSaid(const std::string& text, const std::optional<std::string>& file);  // mutex_ held
  void flushWord();                                                                // mutex_ held
  void ghostEvent(const std::string& event, const nlohmann::json& fields);         // mutex_ held
  void picture(nlohmann::json fields, const std::shared_ptr<const platform::Image>& picture);
  void question();                    // mutex_ held
  void lose(const std::string& why);  // mutex_ held

  const std::filesystem::path folder_;
  const std::function<double()> clock_;
  const Options options_;
  platform::JsonLineFile file_;
  mutable std::mutex mutex_;  // guards everything below
  JournalMedia media_;
  std::optional<PendingWord> word_;
  bool listening_ = false;  // the question is being recorded
  std::vector<std::int16_t> heard_;
  int heardRate_ = 0;
  bool ended_ = false;
  std::size_t lost_ = 0;
  std::string lastLoss_;
};

}  // namespace journal
