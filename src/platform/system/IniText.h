#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// The INI text Qt's settings have always read and written, so that a file stays readable by
// every version of the program: top-level keys under [General], "a/b" as key b of section [a],
// keys escaped %XX, values escaped and quoted as Qt quotes them.
struct IniEntry {
  std::string key;
  std::string value;    // the text it stands for; a list or a typed variant stays as written
  std::string written;  // the value exactly as it is in the file
};

// Nothing when the text is no INI file (bytes that are not UTF-8, a NUL, a line that is
// neither a section, a comment nor key=value).
std::optional<std::vector<IniEntry>> parseIni(std::string_view text);

// A text value as it is written after "key=".
std::string iniValue(std::string_view text);

// The file for these keys and their values, each value already as written.
std::string formatIni(const std::vector<std::pair<std::string, std::string>>& written);

}  // namespace platform
