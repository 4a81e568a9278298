#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

namespace platform {

// Settings, accounts and text tables are a few kilobytes; anything far larger is not one.
constexpr std::uintmax_t kMaxJsonFileBytes = 1 << 20;

// Reads a JSON file of at most kMaxJsonFileBytes. A missing file answers nothing quietly; a
// file that cannot be read or parsed (a FIFO, a device, too large a file) answers nothing and
// says why in `error`.
[[nodiscard]] std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& path,
                                                         std::string* error);

}  // namespace platform
