#include "platform/system/Json.h"

#include "platform/system/FileReading.h"

namespace platform {

std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& path, std::string* error) {
  const FileBytes file = readBoundedFile(path, kMaxJsonFileBytes);
  if (!file) {
    if (error) *error = file.error;
    return std::nullopt;
  }
  auto parsed = nlohmann::json::parse(file.bytes, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) {
    if (error) *error = "not valid JSON: " + path.string();
    return std::nullopt;
  }
  return parsed;
}

}  // namespace platform
