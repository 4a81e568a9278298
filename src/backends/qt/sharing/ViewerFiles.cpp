/*
 * Writes pictures to temporary files for other programs to open and deletes them afterwards. Each
 * name carries the process id, so add() can first clear what ended processes left behind; the
 * files of this process go through remove() or the destructor.
 */
#include "backends/qt/sharing/ViewerFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qtbackend {
namespace {

constexpr std::string_view kPrefix = "umbrascope-share-";
constexpr std::string_view kEnding = ".png";

// The process id in "umbrascope-share-<pid>-XXXXXX.png", if the name is one of ours.
std::optional<pid_t> ownerOf(const std::string& name) {
  // The length test keeps prefix and ending from overlapping in a short name.
  if (name.rfind(kPrefix, 0) != 0 || name.size() < kPrefix.size() + kEnding.size() ||
      name.compare(name.size() - kEnding.size(), kEnding.size(), kEnding) != 0)
    return std::nullopt;
  pid_t pid = 0;
  std::size_t at = kPrefix.size();
  // The bound keeps the number below 1000000000, so it cannot overflow; a longer run of digits
  // then fails the test for '-'.
  for (; at < name.size() && name[at] >= '0' && name[at] <= '9' && pid < 100000000; ++at)
    pid = pid * 10 + (name[at] - '0');
  if (at == kPrefix.size() || at >= name.size() || name[at] != '-') return std::nullopt;
  return pid;
}

// Signal 0 only asks whether the process exists. A refusal for lack of rights means it does, so
// only ESRCH counts as ended.
bool hasEnded(pid_t pid) { return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

ViewerFiles::~ViewerFiles() {
  std::error_code ec;
  for (const auto& file : files_) std::filesystem::remove(file, ec);
}

ViewerFiles& ViewerFiles::standard() {
  static ViewerFiles files(std::filesystem::temp_directory_path());
  return files;
}

void ViewerFiles::removeThoseOfEndedPrograms() const {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    const auto owner = ownerOf(entry.path().filename().string());
    // is_regular_file() follows links, hence the separate test for them.
    if (!owner || !hasEnded(*owner) || entry.is_symlink(ec) || !entry.is_regular_file(ec)) continue;
    std::filesystem::remove(entry.path(), ec);
  }
}

std::optional<std::filesystem::path> ViewerFiles::add(std::string_view png, std::string* error) {
  removeThoseOfEndedPrograms();
  std::string name = (folder_ / (std::string(kPrefix) + std::to_string(::getpid()) + "-XXXXXX" +
                                 std::string(kEnding)))
                         .string();
  // Replaces the six X in `name` itself; the ending's length tells it to leave ".png" alone.
  const int fd = ::mkostemps(name.data(), static_cast<int>(kEnding.size()), O_CLOEXEC);
  const auto fail = [&](const std::string& what) -> std::optional<std::filesystem::path> {
    if (error) *error = what + " " + name + ": " + std::strerror(errno);
    return std::nullopt;
  };
  if (fd < 0) return fail("cannot create");
  std::size_t written = 0;
  // One write may take only part of the bytes.
  while (written < png.size()) {
    const ssize_t n = ::write(fd, png.data() + written, png.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The message is made first, as close() and unlink() may change errno.
      auto failed = fail("cannot write");
      ::close(fd);
      ::unlink(name.c_str());
      return failed;
    }
    written += static_cast<std::size_t>(n);
  }
  ::close(fd);
  std::lock_guard lock(mutex_);
  files_.emplace_back(name);
  return files_.back();
}

void ViewerFiles::remove(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::remove(file, ec);
  std::lock_guard lock(mutex_);
  files_.erase(std::remove(files_.begin(), files_.end(), file), files_.end());
}

}  // namespace qtbackend
