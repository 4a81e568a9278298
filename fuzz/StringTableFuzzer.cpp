// Localised information dictionaries and string tables: a broken table reads as empty, a good
// one gives exactly its texts, and a missing text falls back to the value or the key.
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzCheck.h"
#include "ScratchFolder.h"
#include "platform/system/Bundle.h"
#include "platform/system/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Log::setConsoleEcho(false, false);
  ScratchFolder::write("locales/en/InfoPlist.json", data, size);
  // A language without a folder of its own reads the English tables.
  const platform::Bundle bundle(ScratchFolder::path(), "fr");

  std::map<std::string, std::string> expected;
  const auto json = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
  if (json.is_object()) {
    for (const auto& [key, value] : json.items()) {
      if (value.is_string()) expected[key] = value.get<std::string>();
    }
  }
  FUZZ_CHECK(bundle.localizedInfoDictionary() == expected);
  for (const auto& [key, value] : expected) {
    FUZZ_CHECK(bundle.localizedInfoValue(key) == value);
    FUZZ_CHECK(bundle.localizedString(key, "fallback", "InfoPlist") == value);
  }
  const std::string absent = "\x01 no such key";
  if (!expected.count(absent)) {
    FUZZ_CHECK(!bundle.localizedInfoValue(absent));
    FUZZ_CHECK(bundle.localizedString(absent, "", "InfoPlist") == absent);
    FUZZ_CHECK(bundle.localizedString(absent, "fallback", "InfoPlist") == "fallback");
  }
  return 0;
}
