#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

// A private folder for parsers that only read from a path: made once per process, removed at
// exit. Inputs are written to it under a fixed name, replacing the previous input.
class ScratchFolder {
 public:
  static const std::filesystem::path& path() {
    static const ScratchFolder folder;
    return folder.path_;
  }

  static std::filesystem::path write(const std::filesystem::path& name, const std::uint8_t* data,
                                     std::size_t size) {
    const auto file = path() / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
  }

 private:
  ScratchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "umbrascope-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }

  std::filesystem::path path_;
};
