#include "programs/headless/EventLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace headless {

EventLog::EventLog(const std::filesystem::path& file, std::function<double()> clock,
                   OutputLosses& losses)
    : fd_(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666)),
      clock_(std::move(clock)),
      losses_(losses) {
  if (fd_ < 0) openError_ = "cannot create " + file.string() + ": " + std::strerror(errno);
}

EventLog::~EventLog() {
  if (fd_ >= 0) ::close(fd_);
}

std::string EventLog::lineFor(const std::string& event, const nlohmann::json& fields) {
  nlohmann::ordered_json line;
  // Rounded to the microsecond so that the text is the same on every machine.
  line["t"] = std::round(clock_() * 1e6) / 1e6;
  line["event"] = event;
  for (const auto& [key, value] : fields.items()) line[key] = value;
  try {
    return line.dump() + '\n';
  } catch (const nlohmann::json::type_error&) {
    // Text from outside (a folder name, a file name) need not be UTF-8: it is written with
    // replacement characters rather than ending the run.
    const std::lock_guard lock(mutex_);
    if (!toldReplacement_) {
      toldReplacement_ = true;
      std::fprintf(stderr,
                   "umbrascope: events.jsonl: text that is not UTF-8 is written with replacement "
                   "characters\n");
    }
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
  }
}

void EventLog::write(const std::string& event, const nlohmann::json& fields) {
  append({event, lineFor(event, fields), Line::State::Ready});
}

EventLog::Ticket EventLog::writeWhenSettled(const std::string& event,
                                            const nlohmann::json& fields) {
  Line line{event, lineFor(event, fields), Line::State::Waiting};
  const std::lock_guard lock(mutex_);
  waiting_.push_back(std::move(line));
  return firstTicket_ + waiting_.size() - 1;
}

void EventLog::settle(Ticket ticket, bool keep) {
  const std::lock_guard lock(mutex_);
  if (ticket < firstTicket_ || ticket - firstTicket_ >= waiting_.size()) return;
  waiting_[ticket - firstTicket_].state = keep ? Line::State::Ready : Line::State::Dropped;
  writeReadyLines();
}

void EventLog::append(Line line) {
  const std::lock_guard lock(mutex_);
  waiting_.push_back(std::move(line));
  writeReadyLines();
}

void EventLog::writeReadyLines() {
  while (!waiting_.empty() && waiting_.front().state != Line::State::Waiting) {
    Line& line = waiting_.front();
    if (line.state == Line::State::Ready) {
      // What the run did counts, whether or not its line could be kept.
      ++counts_[line.event];
      if (writeAll(line.text)) {
        ++count_;
      } else {
        losses_.lost("event", "cannot write events.jsonl: " + std::string(std::strerror(errno)));
      }
    }
    waiting_.pop_front();
    ++firstTicket_;
  }
}

bool EventLog::writeAll(const std::string& text) {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  // A line that went out in part would join the next one: the part is taken back.
  const off_t before = ::lseek(fd_, 0, SEEK_CUR);
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int saved = errno;
      if (written > 0 && before >= 0 && ::ftruncate(fd_, before) == 0)
        ::lseek(fd_, before, SEEK_SET);
      errno = n == 0 ? ENOSPC : saved;
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  return true;
}

std::size_t EventLog::count() const {
  const std::lock_guard lock(mutex_);
  return count_;
}

std::size_t EventLog::count(const std::string& event) const {
  const std::lock_guard lock(mutex_);
  auto it = counts_.find(event);
  return it == counts_.end() ? 0 : it->second;
}

}  // namespace headless
