#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

struct [[nodiscard]] FileBytes {
  enum class Outcome {
    Read,
    Missing,  // nothing by that name (or a link to nothing): a first run, often
    Refused,  // not a regular file, too large, or unreadable: `error` says which
  };
  Outcome outcome = Outcome::Missing;
  std::vector<std::uint8_t> bytes;
  std::string error;  // naming the file

  explicit operator bool() const { return outcome == Outcome::Read; }
};

// Reads a file that comes from outside the program, whole, only when it is a regular file of at
// most `maxBytes`: a FIFO would block its reader until someone writes, a device such as
// /dev/zero never ends, and a file of any size would take memory of that size or more. Links
// are followed; what they lead to is judged.
FileBytes readBoundedFile(const std::filesystem::path& file, std::uintmax_t maxBytes);

}  // namespace platform
