#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

namespace platform {

// Reads a JSON file. A missing file answers nothing quietly; a file that cannot be read or
// parsed answers nothing and says why in `error`.
std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& path, std::string* error);

// Writes `text` to `path` through a temporary file in the same folder and a rename, so a crash
// never leaves a half-written file. Returns false (with `error`) when it could not.
bool writeFileAtomically(const std::filesystem::path& path, const std::string& text,
                         std::string* error);

}  // namespace platform
