#include "programs/headless/EventLog.h"

#include <cmath>

namespace headless {

EventLog::EventLog(const std::filesystem::path& file, std::function<double()> clock)
    : out_(file, std::ios::trunc), clock_(std::move(clock)) {}

void EventLog::write(const std::string& event, nlohmann::json fields) {
  nlohmann::ordered_json line;
  // Rounded to the microsecond so that the text is the same on every machine.
  line["t"] = std::round(clock_() * 1e6) / 1e6;
  line["event"] = event;
  for (auto& [key, value] : fields.items()) line[key] = value;
  std::lock_guard lock(mutex_);
  out_ << line.dump() << '\n';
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
