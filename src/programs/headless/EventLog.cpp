/*
 * Keeps event lines in a queue that is written from its front only. Each line gets its text and
 * time when it is reported, then joins the queue under mutex_. Writing stops at the first line
 * still waiting, and settle() sets it going again.
 */
#include "programs/headless/EventLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace headless {

EventLog::EventLog(const std::filesystem::path& file, std::function<double()> clock,
                   OutputLosses& losses)
    : file_(file), clock_(std::move(clock)), losses_(losses) {}

std::string EventLog::lineFor(const std::string& event, const nlohmann::json& fields) {
  bool replaced = false;
  std::string line = platform::JsonLineFile::line(clock_(), event, fields, &replaced);
  if (replaced) {
    const std::lock_guard lock(mutex_);
    if (!toldReplacement_) {
      toldReplacement_ = true;
      std::fprintf(stderr,
                   "umbrascope: events.jsonl: text that is not UTF-8 is written with replacement "
                   "characters\n");
    }
  }
  return line;
}

void EventLog::write(const std::string& event, const nlohmann::json& fields) {
  append({event, lineFor(event, fields), Line::State::Ready});
}

EventLog::Ticket EventLog::writeWhenSettled(const std::string& event,
                                            const nlohmann::json& fields) {
  // Made before the lock is taken: lineFor may lock mutex_ itself, and one thread cannot lock it
  // twice.
  Line line{event, lineFor(event, fields), Line::State::Waiting};
  const std::lock_guard lock(mutex_);
  waiting_.push_back(std::move(line));
  // Ready lines use up tickets too: with firstTicket_ at 5 and three lines now queued, this one
  // gets 7.
  return firstTicket_ + waiting_.size() - 1;
}

void EventLog::settle(Ticket ticket, bool keep) {
  const std::lock_guard lock(mutex_);
  // A ticket whose line has left the queue is ignored. The first test must come first, as the
  // unsigned subtraction would wrap.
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
      if (file_.append(line.text)) {
        ++count_;
        ++counts_[line.event];
      } else {
        losses_.lost("event", "cannot write events.jsonl: " + std::string(std::strerror(errno)));
      }
    }
    // Dropped and lost lines advance firstTicket_ as well, which keeps the later tickets pointing
    // at their own lines.
    waiting_.pop_front();
    ++firstTicket_;
  }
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
