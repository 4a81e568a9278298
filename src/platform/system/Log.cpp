#include "platform/system/Log.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace platform {
namespace {

struct LogState {
  std::mutex mutex;  // guards the sinks and the console settings
  std::map<int, Log::Sink> sinks;
  int nextToken = 1;
  bool systemToStderr = true;
  bool stdoutToStdout = true;
};

// Built on first use, so logging works even from the constructors of other static objects.
LogState& state() {
  static LogState s;
  return s;
}

void dispatch(LogChannel channel, const std::string& text) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  if (channel == LogChannel::System) {
    if (s.systemToStderr) {
      std::fprintf(stderr, "%s\n", text.c_str());
      std::fflush(stderr);
    }
  } else if (s.stdoutToStdout) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
  for (auto& [token, sink] : s.sinks) sink(channel, text);
}

}  // namespace

void Log::system(const std::string& line) { dispatch(LogChannel::System, line); }

void Log::out(const std::string& text) { dispatch(LogChannel::Stdout, text); }

int Log::addSink(Sink sink) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  const int token = s.nextToken++;
  s.sinks.emplace(token, std::move(sink));
  return token;
}

void Log::removeSink(int token) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.sinks.erase(token);
}

void Log::setConsoleEcho(bool systemToStderr, bool stdoutToStdout) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.systemToStderr = systemToStderr;
  s.stdoutToStdout = stdoutToStdout;
}

LogCapture::LogCapture() {
  // The sink holds `this`, so the object must stay at its address until the destructor removes the
  // sink.
  token_ = Log::addSink([this](LogChannel channel, const std::string& text) {
    std::lock_guard lock(mutex_);
    if (channel == LogChannel::System) {
      system_.push_back(text);
    } else {
      stdout_ += text;
    }
  });
}

// removeSink waits for the lock dispatch holds, so no call into this object is running once its
// members are destroyed.
LogCapture::~LogCapture() { Log::removeSink(token_); }

std::vector<std::string> LogCapture::systemLines() const {
  std::lock_guard lock(mutex_);
  return system_;
}

std::string LogCapture::stdoutText() const {
  std::lock_guard lock(mutex_);
  return stdout_;
}

bool LogCapture::containsSystemLine(const std::string& line) const {
  std::lock_guard lock(mutex_);
  return std::find(system_.begin(), system_.end(), line) != system_.end();
}

}  // namespace platform
