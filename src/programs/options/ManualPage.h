#pragma once

#include <optional>
#include <string>
#include <vector>

// The manual page from its template (packaging/umbrascope.1.in): the lines kOptionsMarker and
// kKeysMarker become the options and the keys, written from their tables as --help lists
// them, --lang taking one of `languages`. Nothing when the template lacks a marker.
std::optional<std::string> manualPage(const std::string& page,
                                      const std::vector<std::string>& languages);

inline constexpr const char* kOptionsMarker = R"(.\" the options, from the option table)";
inline constexpr const char* kKeysMarker = R"(.\" the keys, from the key table)";
