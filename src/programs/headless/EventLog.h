#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace headless {

// events.jsonl: one JSON object per line with `t` (virtual seconds since launch) and `event`,
// plus the event's own fields. Paths in events are relative to the output folder.
class EventLog {
 public:
  EventLog(const std::filesystem::path& file, std::function<double()> clock);

  void write(const std::string& event, nlohmann::json fields = nlohmann::json::object());
  std::size_t count() const { return count_; }
  // How many events of one kind were written.
  std::size_t count(const std::string& event) const;

 private:
  mutable std::mutex mutex_;  // guards the file, the counts and toldReplacement_
  std::ofstream out_;
  std::function<double()> clock_;
  std::size_t count_ = 0;
  bool toldReplacement_ = false;
  std::map<std::string, std::size_t> counts_;
};

}  // namespace headless
