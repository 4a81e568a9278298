#include "programs/options/ManualPage.h"

#include <string_view>

#include "platform/ui/KeyTable.h"
#include "programs/options/OptionTable.h"

namespace {

// A text as roff sets it: a hyphen is a minus sign, and --help's line breaks are spaces.
std::string roff(std::string_view text) {
  std::string set;
  for (const char c : text) {
    if (c == '-') set += '\\';
    set += c == '\n' ? ' ' : c;
  }
  return set;
}

std::string optionTag(const Option& option) {
  if (!option.value.empty()) return ".BI " + roff(option.name) + " \" " + roff(option.value) + "\"";
  if (!option.alias.empty()) return ".BR " + roff(option.name) + " \", \" " + roff(option.alias);
  return ".B " + roff(option.name);
}

std::string optionsSection(const std::vector<std::string>& languages) {
  std::string text;
  for (const Option& option : optionTable(languages)) {
    text += ".TP\n" + optionTag(option) + "\n" + roff(option.description()) + "\n";
  }
  return text;
}

std::string keysSection() {
  std::string text;
  for (const auto& line : platform::keyLines()) {
    text += ".TP\n.B " + roff(line.keys) + "\n" + roff(line.usage) + "\n";
  }
  return text;
}

// Replaces the line `marker` of `page` with `section`; false when the page has no such line.
bool fill(std::string& page, const std::string& marker, const std::string& section) {
  const auto at = page.find("\n" + marker + "\n");
  if (at == std::string::npos) return false;
  page.replace(at + 1, marker.size() + 1, section);
  return true;
}

}  // namespace

std::optional<std::string> manualPage(const std::string& page,
                                      const std::vector<std::string>& languages) {
  std::string filled = page;
  if (!fill(filled, kOptionsMarker, optionsSection(languages)) ||
      !fill(filled, kKeysMarker, keysSection())) {
    return std::nullopt;
  }
  return filled;
}
