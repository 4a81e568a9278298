#include "platform/system/IniFileDefaultsStorage.h"

#include <array>
#include <charconv>
#include <type_traits>
#include <vector>

#include "platform/system/FileReading.h"
#include "platform/system/FileWriting.h"
#include "platform/system/IniText.h"
#include "platform/system/Log.h"

namespace platform {
namespace {

// Numbers as Qt wrote them: the shortest text that reads back the same, in any C locale.
template <typename Number>
std::string numberText(Number value) {
  std::array<char, 32> text{};
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
  return std::string(text.data(), end);
}

std::string writtenValue(const DefaultsStorage::Value& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return iniValue(v);
        } else if constexpr (std::is_same_v<T, bool>) {
          return v ? "true" : "false";
        } else {
          return numberText(v);
        }
      },
      value);
}

}  // namespace

DefaultsStorage::Values IniFileDefaultsStorage::load() {
  Values values;
  asRead_.clear();
  const FileBytes file = readBoundedFile(path_, kMaxBytes);
  if (file.outcome == FileBytes::Outcome::Missing) return values;  // a first run
  std::optional<std::vector<IniEntry>> entries;
  std::string problem = file.error;
  if (file) {
    entries = parseIni(std::string(file.bytes.begin(), file.bytes.end()));
    if (!entries) problem = "the settings file is damaged: " + path_.string();
  }
  if (!entries) {
    const auto aside = setAsideDamagedFile(path_);
    Log::system("WARNING: user defaults reset, " + problem + " (kept as " +
                aside.filename().string() + ")");
    return values;
  }
  for (auto& entry : *entries) {
    values.insert_or_assign(entry.key, entry.value);
    asRead_.insert_or_assign(entry.key, AsRead{entry.value, std::move(entry.written)});
  }
  return values;
}

void IniFileDefaultsStorage::save(const Values& values) {
  std::vector<std::pair<std::string, std::string>> written;
  written.reserve(values.size());
  for (const auto& [key, value] : values) {
    const auto read = asRead_.find(key);
    const bool unchanged = read != asRead_.end() && read->second.value == value;
    written.emplace_back(key, unchanged ? read->second.written : writtenValue(value));
  }
  if (const auto result = writeFileAtomically(path_, formatIni(written)); !result) {
    Log::system("ERROR: user defaults not saved, " + result.error);
  }
}

}  // namespace platform
