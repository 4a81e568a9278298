#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

enum class LogChannel {
  System,  // the system log: errors and warnings of the platform layers ("ERROR: ...")
  Stdout,  // standard output: developer diagnostics, written exactly as given
};

// Texts are passed through unchanged: callers rely on them byte for byte.
class Log {
 public:
  using Sink = std::function<void(LogChannel, const std::string&)>;

  // One line of the system log (without its line end).
  static void system(const std::string& line);
  // Text for standard output, line ends included, flushed at once.
  static void out(const std::string& text);

  // Extra receivers of every text, on the thread that logs it. Returns a token for removeSink.
  static int addSink(Sink sink);
  static void removeSink(int token);
  // Whether the texts also reach the process's stderr (system log) and stdout.
  static void setConsoleEcho(bool systemToStderr, bool stdoutToStdout);
};

// Collects every text while it lives; for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> systemLines() const;
  std::string stdoutText() const;
  bool containsSystemLine(const std::string& line) const;

 private:
  int token_;
  mutable std::mutex mutex_;  // guards the captured texts
  std::vector<std::string> system_;
  std::string stdout_;
};

}  // namespace platform
