#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace speech {

// The wave file of one speech request: a new file of its own, readable by the user only,
// removed when this goes. A fixed, shared name would let two running copies of the app
// overwrite each other's speech, or let a link planted under that name redirect the write.
class SpeechTempFile {
 public:
  // Creates the file in `directory` (and the directory, private to the user, if it is missing).
  // Nothing, with the reason, when it cannot.
  [[nodiscard]] static std::optional<SpeechTempFile> create(const std::filesystem::path& directory,
                                                            std::string* error);
  // The app's own data folder: $XDG_DATA_HOME/umbrascope, else ~/.local/share/umbrascope,
  // else the system's temporary folder.
  static std::filesystem::path defaultDirectory();

  ~SpeechTempFile();
  SpeechTempFile(SpeechTempFile&& other) noexcept;
  SpeechTempFile& operator=(SpeechTempFile&&) = delete;
  SpeechTempFile(const SpeechTempFile&) = delete;
  SpeechTempFile& operator=(const SpeechTempFile&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Open for writing until the file is removed.
  int fd() const { return fd_; }
  // Closes and removes the file now; a failure is ignored.
  void remove();

 private:
  SpeechTempFile(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}

  std::filesystem::path path_;
  int fd_;
};

}  // namespace speech
