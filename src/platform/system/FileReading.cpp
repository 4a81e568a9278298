#include "platform/system/FileReading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

FileBytes refused(std::string why) {
  FileBytes result;
  result.outcome = FileBytes::Outcome::Refused;
  result.error = std::move(why);
  return result;
}

// Why `info` does not describe a file to read whole, or nothing.
std::string unfitness(const struct stat& info, std::uintmax_t maxBytes,
                      const std::filesystem::path& file) {
  if (!S_ISREG(info.st_mode)) return "not a regular file: " + file.string();
  const auto size = static_cast<std::uintmax_t>(info.st_size);
  if (size > maxBytes) {
    return "too large a file (" + std::to_string(size) + " bytes, at most " +
           std::to_string(maxBytes) + "): " + file.string();
  }
  return {};
}

// Reads at most `maxBytes` + 1, so that a file grown since it was measured is caught.
FileBytes readAll(int fd, std::uintmax_t maxBytes, std::uintmax_t expected,
                  const std::filesystem::path& file) {
  FileBytes result;
  result.bytes.resize(static_cast<std::size_t>(expected) + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == result.bytes.size()) {
      if (filled > maxBytes) break;
      result.bytes.resize(std::min<std::uintmax_t>(filled * 2, maxBytes + 1));
    }
    const ssize_t n = ::read(fd, result.bytes.data() + filled, result.bytes.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return refused("cannot read " + file.string() + ": " + std::strerror(errno));
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  if (filled > maxBytes) {
    return refused("too large a file (more than " + std::to_string(maxBytes) +
                   " bytes): " + file.string());
  }
  result.bytes.resize(filled);
  result.outcome = FileBytes::Outcome::Read;
  return result;
}

}  // namespace

FileBytes readBoundedFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
  // Judged before opening, as opening a device may already act on it; judged again on what was
  // opened, in case the name was given to something else meanwhile. O_NONBLOCK keeps a FIFO
  // put in its place from blocking the open.
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {};
    return refused("cannot open " + file.string() + ": " + std::strerror(errno));
  }
  if (auto why = unfitness(info, maxBytes, file); !why.empty()) return refused(std::move(why));
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return refused("cannot open " + file.string() + ": " + std::strerror(errno));
  FileBytes result;
  if (::fstat(fd, &info) != 0) {
    result = refused("cannot read " + file.string() + ": " + std::strerror(errno));
  } else if (auto why = unfitness(info, maxBytes, file); !why.empty()) {
    result = refused(std::move(why));
  } else {
    result = readAll(fd, maxBytes, static_cast<std::uintmax_t>(info.st_size), file);
  }
  ::close(fd);
  return result;
}

}  // namespace platform
