#include "programs/headless/EventLog.h"

#include <cmath>
#include <cstdio>

namespace headless {

EventLog::EventLog(const std::filesystem::path& file, std::function<double()> clock)
    : out_(file, std::ios::trunc), clock_(std::move(clock)) {}

void EventLog::write(const std::string& event, nlohmann::json fields) {
  nlohmann::ordered_json line;
  // Rounded to the microsecond so that the text is the same on every machine.
  line["t"] = std::round(clock_() * 1e6) / 1e6;
  line["event"] = event;
  for (auto& [key, value] : fields.items()) line[key] = value;
  std::string text;
  bool replaced = false;
  try {
    text = line.dump();
  } catch (const nlohmann::json::type_error&) {
    // Text from outside (a folder name, a file name) need not be UTF-8: it is written with
    // replacement characters rather than ending the run.
    text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    replaced = true;
  }
  std::lock_guard lock(mutex_);
  if (replaced && !toldReplacement_) {
    toldReplacement_ = true;
    std::fprintf(stderr,
                 "umbrascope: events.jsonl: text that is not UTF-8 is written with replacement "
                 "characters\n");
  }
  out_ << text << '\n';
  out_.flush();
  ++count_;
  ++counts_[event];
}

std::size_t EventLog::count(const std::string& event) const {
  std::lock_guard lock(mutex_);
  auto it = counts_.find(event);
  return it == counts_.end() ? 0 : it->second;
}

}  // namespace headless
