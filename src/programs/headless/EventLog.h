#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/system/JsonLineFile.h"
#include "programs/headless/OutputLosses.h"

namespace headless {

// events.jsonl: one JSON object per line with `t` (virtual seconds since launch) and `event`,
// plus the event's own fields. Paths in events are relative to the output folder.
//
// Each line reaches the file whole when it is written (one write call; a kill leaves whole
// lines), and a line that cannot be written is counted as lost, never as written. A line may
// wait for its file (a snapshot being written): the lines after it wait with it, so the file
// keeps the order of the run, and the line is dropped if its file never comes.
class EventLog {
 public:
  using Ticket = std::uint64_t;

  // Creates (or empties) `file`, never through a symbolic link; `losses` must outlive the log.
  EventLog(const std::filesystem::path& file, std::function<double()> clock, OutputLosses& losses);
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // Whether the file could be created; why not in `openError()`.
  bool isOpen() const { return file_.isOpen(); }
  const std::string& openError() const { return file_.openError(); }

  void write(const std::string& event, const nlohmann::json& fields = nlohmann::json::object());
  // A line that waits until `settle` says whether its file was written.
  [[nodiscard]] Ticket writeWhenSettled(const std::string& event, const nlohmann::json& fields);
  void settle(Ticket ticket, bool keep);

  // Lines written so far, and of one kind.
  std::size_t count() const;
  std::size_t count(const std::string& event) const;

 private:
  struct Line {
    std::string event;
    std::string text;
    enum class State { Ready, Waiting, Dropped } state;
  };

  std::string lineFor(const std::string& event, const nlohmann::json& fields);
  void append(Line line);
  void writeReadyLines();  // with mutex_ held

  platform::JsonLineFile file_;
  std::function<double()> clock_;
  OutputLosses& losses_;
  mutable std::mutex mutex_;  // guards everything below
  std::deque<Line> waiting_;  // from the first line that waits for its file
  Ticket firstTicket_ = 0;    // the ticket of waiting_.front()
  std::size_t count_ = 0;
  bool toldReplacement_ = false;
  std::map<std::string, std::size_t> counts_;
};

}  // namespace headless
