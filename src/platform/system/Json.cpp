/*
 * Slurps the whole file and parses it with exceptions off, so damage shows up as a discarded value
 * and not as a throw.
 */
#include "platform/system/Json.h"

#include <fstream>
#include <sstream>

namespace platform {

std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& path, std::string* error) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + path.string();
    return std::nullopt;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  auto parsed = nlohmann::json::parse(buffer.str(), nullptr, /*allow_exceptions=*/false);
  // An empty file ends here too, because an empty text is not JSON.
  if (parsed.is_discarded()) {
    if (error) *error = "not valid JSON: " + path.string();
    return std::nullopt;
  }
  return parsed;
}

}  // namespace platform
