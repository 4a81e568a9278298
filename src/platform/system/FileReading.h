#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

struct SmallFile {
  bool missing = false;              // no file of that name: nothing to read, nothing wrong
  std::optional<std::string> bytes;  // the whole file, when it could be read
  std::string problem;               // why it was not read, naming the file
};

// Reads a file the user may have replaced by anything: only a regular file (after links) of
// at most `maxBytes` is read. A FIFO, a device (/dev/zero) or an oversize file is refused with
// a reason instead of hanging the program or filling its memory.
SmallFile readSmallRegularFile(const std::filesystem::path& file, std::size_t maxBytes);

}  // namespace platform
