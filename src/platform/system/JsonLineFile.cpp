#include "platform/system/JsonLineFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace platform {

JsonLineFile::JsonLineFile(const std::filesystem::path& file)
    : fd_(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666)) {
  if (fd_ < 0) openError_ = "cannot create " + file.string() + ": " + std::strerror(errno);
}

JsonLineFile::~JsonLineFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::string JsonLineFile::line(double t, const std::string& event, const nlohmann::json& fields,
                               bool* replaced) {
  nlohmann::ordered_json line;
  line["t"] = std::round(t * 1e6) / 1e6;
  line["event"] = event;
  for (const auto& [key, value] : fields.items()) line[key] = value;
  if (replaced) *replaced = false;
  try {
    return line.dump() + '\n';
  } catch (const nlohmann::json::type_error&) {
    if (replaced) *replaced = true;
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
  }
}

bool JsonLineFile::append(const std::string& text) {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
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

}  // namespace platform
