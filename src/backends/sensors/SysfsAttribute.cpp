/*
 * Reads small attribute files and parses their text as numbers, sorting errno values into outcomes
 * a caller can tell apart.
 */
#include "backends/sensors/SysfsAttribute.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace sensors {
namespace {

using Outcome = AttributeRead::Outcome;

Outcome outcomeOf(int error) {
  switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
      return Outcome::Absent;
    case EACCES:
    case EPERM:
      return Outcome::Denied;
    default:
      return Outcome::Failed;
  }
}

}  // namespace

AttributeRead readAttribute(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {outcomeOf(errno), {}};
  // Attributes are a page at most; a channel's value is a few bytes.
  char buffer[256];
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  // close() may overwrite errno, so the read's error is kept before it.
  const int error = errno;
  ::close(fd);
  if (got < 0) return {outcomeOf(error), {}};
  // A read of 0 bytes still counts as Read, with empty text, which attributeNumber() turns into
  // nothing.
  std::string text(buffer, static_cast<std::size_t>(got));
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return {Outcome::Read, std::move(text)};
}

std::optional<double> attributeNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The whole text must be consumed: "12 mm" stops at the space and gives nothing, and so do "nan"
  // and "inf", which strtod accepts.
  if (end == text.c_str() || *end != '\0' || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace sensors
