#include "platform/system/FileReading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

SmallFile readSmallRegularFile(const std::filesystem::path& file, std::size_t maxBytes) {
  SmallFile result;
  // Non-blocking, so that opening a FIFO with no writer returns at once.
  const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) {
    result.missing = errno == ENOENT;
    result.problem = "cannot open " + file.string() + ": " + std::strerror(errno);
    return result;
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    result.problem = "not a regular file: " + file.string();
    return result;
  }
  if (static_cast<std::size_t>(status.st_size) > maxBytes) {
    result.problem = "larger than " + std::to_string(maxBytes) + " bytes: " + file.string();
    return result;
  }
  std::string bytes;
  // One more than the size seen, to notice a file that grew since.
  bytes.resize(static_cast<std::size_t>(status.st_size) + 1);
  std::size_t got = 0;
  while (got <= maxBytes) {
    if (got == bytes.size()) bytes.resize(std::min(2 * bytes.size(), maxBytes + 1));
    const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.problem = "cannot read " + file.string() + ": " + std::strerror(errno);
      return result;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got > maxBytes) {
    result.problem = "larger than " + std::to_string(maxBytes) + " bytes: " + file.string();
    return result;
  }
  bytes.resize(got);
  result.bytes = std::move(bytes);
  return result;
}

}  // namespace platform
