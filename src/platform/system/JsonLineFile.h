#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace platform {

// A file of JSON lines written as a run goes (an event log, a session's journal). Each line
// reaches the file whole in one write call, so a killed program leaves whole lines only, and
// a line that went out in part (a full disk) is taken back rather than joined to the next.
// Not locked: its writer keeps the order of the lines.
class JsonLineFile {
 public:
  // Creates (or empties) `file`, never through a symbolic link.
  explicit JsonLineFile(const std::filesystem::path& file);
  ~JsonLineFile();
  JsonLineFile(const JsonLineFile&) = delete;
  JsonLineFile& operator=(const JsonLineFile&) = delete;

  // Whether the file could be created; why not in `openError()`.
  bool isOpen() const { return fd_ >= 0; }
  const std::string& openError() const { return openError_; }

  // Writes `text`, whole lines; false, with errno saying why, when it is not in the file.
  bool append(const std::string& text);

  // {"t":..., "event":..., the fields...}, newline ended, `t` rounded to the microsecond so
  // the text is the same on every machine. Text that is not UTF-8 (a file name from outside)
  // is written with replacement characters, and `replaced` set.
  static std::string line(double t, const std::string& event, const nlohmann::json& fields,
                          bool* replaced);

 private:
  int fd_ = -1;
  std::string openError_;
};

}  // namespace platform
