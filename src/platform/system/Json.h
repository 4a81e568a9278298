#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

namespace platform {

// Reads a JSON file. A missing file answers nothing quietly; a file that cannot be read or
// parsed answers nothing and says why in `error`.
[[nodiscard]] std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& path,
                                                         std::string* error);

}  // namespace platform
