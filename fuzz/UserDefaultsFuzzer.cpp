// The user-defaults file: any file either loads as values that keep their JSON meaning and
// survive a save and a reload unchanged, or is set aside and reads as empty.
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "FuzzCheck.h"
#include "ScratchFolder.h"
#include "platform/system/Log.h"
#include "platform/system/UserDefaults.h"

namespace {

int signOf(double value) { return (value > 0) - (value < 0); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::Log::setConsoleEcho(false, false);
  const auto file = ScratchFolder::write("defaults.json", data, size);
  auto aside = file;
  aside += ".corrupt";
  std::filesystem::remove(aside);

  auto storage = std::make_shared<platform::JsonFileDefaultsStorage>(file);
  const platform::UserDefaults defaults(storage);
  const auto json = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) {
    FUZZ_CHECK(std::filesystem::exists(aside) && !std::filesystem::exists(file));
    FUZZ_CHECK(storage->load().empty());
    return 0;
  }
  FUZZ_CHECK(!std::filesystem::exists(aside));

  for (const auto& [key, item] : json.items()) {
    FUZZ_CHECK(defaults.hasKey(key) == (item.is_string() || item.is_boolean() || item.is_number()));
    // Every reading of every kind answers without trouble.
    const bool flag = defaults.boolForKey(key);
    const std::int64_t integer = defaults.integerForKey(key);
    const double number = defaults.doubleForKey(key);
    if (item.is_boolean()) FUZZ_CHECK(flag == item.get<bool>() && integer == flag);
    if (item.is_string()) FUZZ_CHECK(defaults.stringForKey(key) == item.get<std::string>());
    if (item.is_number()) {
      FUZZ_CHECK(std::isfinite(number));
      FUZZ_CHECK(signOf(number) == signOf(item.get<double>()));
      FUZZ_CHECK(signOf(static_cast<double>(integer)) * signOf(number) >= 0);
    }
  }

  const auto loaded = storage->load();
  storage->save(loaded);
  FUZZ_CHECK(storage->load() == loaded);
  return 0;
}
