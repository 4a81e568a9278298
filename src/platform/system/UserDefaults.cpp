#include "platform/system/UserDefaults.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>

#include "platform/Platform.h"
#include "platform/system/FileWriting.h"
#include "platform/system/Json.h"
#include "platform/system/Log.h"

namespace platform {
namespace {

std::mutex gInMemoryMutex;
std::shared_ptr<UserDefaults> gInMemory;  // guarded by gInMemoryMutex

// A stored number beyond the integer range (the file may hold 1e300) saturates, as a text
// does through strtoll; NaN reads as 0. A plain cast would be undefined.
std::int64_t saturatedInteger(double value) {
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (std::isnan(value)) return 0;
  // 2^63 is exact as a double but one more than the largest integer, so the test must include
  // equality. The lower test excludes it, because -2^63 itself fits.
  if (value >= kTwoTo63) return std::numeric_limits<std::int64_t>::max();
  if (value < -kTwoTo63) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

// A number written in a settings file, the same whatever the C locale (a French locale would
// stop strtod at the decimal point); 0 for text that starts with no number.
double numberInText(const std::string& text) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin != end && (*begin == ' ' || *begin == '+')) ++begin;
  double value = 0;
  // Reads the longest number at the start: "3.5abc" gives 3.5 and "1,5" gives 1. A number outside
  // the range of a double sets an error and so gives 0. from_chars takes no leading space or plus
  // sign, hence the skipping above.
  const auto [rest, error] = std::from_chars(begin, end, value);
  return error == std::errc() ? value : 0.0;
}

// Integers above 2^63 - 1 are kept unsigned by the parser; taken as 64-bit signed they would
// turn negative, so they are kept as doubles instead.
bool fitsInteger(const nlohmann::json& item) {
  // The parser counts unsigned numbers as integers too, so the upper limit needs its own test:
  // 9223372036854775807 passes, 9223372036854775808 does not.
  return item.is_number_integer() &&
         !(item.is_number_unsigned() &&
           item.get<std::uint64_t>() >
               static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
}

}  // namespace

DefaultsStorage::Values JsonFileDefaultsStorage::load() {
  Values values;
  std::string error;
  auto json = readJsonFile(path_, &error);
  if (!json) {
    // readJsonFile leaves the error empty only when it found no file, which is how a first run is
    // told from damage.
    if (error.empty()) return values;  // no file yet: a first run
  } else if (json->is_object()) {
    for (auto& [key, item] : json->items()) {
      if (item.is_string()) {
        values.emplace(key, item.get<std::string>());
      } else if (item.is_boolean()) {
        values.emplace(key, item.get<bool>());
      } else if (fitsInteger(item)) {
        // Must come before the is_number test, which is true for integers as well and would turn
        // them all into doubles. Nulls, arrays and nested objects have no matching Value kind and
        // are skipped.
        values.emplace(key, item.get<std::int64_t>());
      } else if (item.is_number()) {
        values.emplace(key, item.get<double>());
      }
    }
    return values;
  } else {
    error = "not a JSON object: " + path_.string();
  }
  const auto aside = setAsideDamagedFile(path_);
  Log::system("WARNING: user defaults reset, " + error + " (kept as " + aside.filename().string() +
              ")");
  return values;
}

std::filesystem::path setAsideDamagedFile(const std::filesystem::path& file) {
  // A file damaged in an earlier run stays where it was kept; each gets a name of its own.
  std::error_code ec;
  std::filesystem::path aside = file;
  aside += ".corrupt";
  // Looks for a free name because a rename may replace an existing file. With "a.json.corrupt"
  // present it tries "a.json.corrupt-2", then "a.json.corrupt-3".
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
    aside = file;
    aside += ".corrupt-" + std::to_string(n);
  }
  std::filesystem::rename(file, aside, ec);
  return aside;
}

void JsonFileDefaultsStorage::save(const Values& values) {
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [key, value] : values) {
    std::visit([&, &k = key](const auto& v) { json[k] = v; }, value);
  }
  if (const auto written = writeFileAtomically(path_, json.dump(2) + "\n"); !written) {
    Log::system("ERROR: user defaults not saved, " + written.error);
    if (unsaved_) unsaved_(written.error);
  }
}

// The storage must not be null. It is declared before the values, so it is already set when they
// are loaded through it.
UserDefaults::UserDefaults(std::shared_ptr<DefaultsStorage> storage)
    : storage_(std::move(storage)), values_(storage_->load()) {}

UserDefaults& UserDefaults::standard() {
  if (auto defaults = Platform::current()->userDefaults()) return *defaults;
  // Guards the creation, so threads that arrive together share one store. It is not replaced
  // afterwards, which keeps the returned reference valid.
  std::lock_guard lock(gInMemoryMutex);
  if (!gInMemory) {
    gInMemory = std::make_shared<UserDefaults>(std::make_shared<MemoryDefaultsStorage>());
  }
  return *gInMemory;
}

bool UserDefaults::hasKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return values_.count(key) != 0;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  // Numbers and booleans are not turned into text: a stored 5 answers nothing here, though
  // integerForKey would convert a stored "5".
  if (auto text = std::get_if<std::string>(&it->second)) return *text;
  return std::nullopt;
}

bool UserDefaults::boolForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return false;
  return std::visit(
      [](const auto& v) -> bool {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          // The match is exact, so "Yes" and "TRUE" read as false. For numbers anything but zero
          // is true, 0.5 included.
          return v == "YES" || v == "yes" || v == "true" || v == "1";
        } else {
          return v != 0;
        }
      },
      it->second);
}

std::int64_t UserDefaults::integerForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  return std::visit(
      [](const auto& v) -> std::int64_t {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          // Takes the leading digits: "12abc" gives 12, "3.9" gives 3 and "abc" gives 0. Values
          // out of range stop at the nearest limit.
          return std::strtoll(v.c_str(), nullptr, 10);
        } else if constexpr (std::is_same_v<T, double>) {
          return saturatedInteger(v);
        } else {
          return static_cast<std::int64_t>(v);
        }
      },
      it->second);
}

double UserDefaults::doubleForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return 0.0;
  return std::visit(
      [](const auto& v) -> double {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return numberInText(v);
        } else {
          // Integers beyond 2^53 may be rounded here, as a double cannot hold them all exactly.
          return static_cast<double>(v);
        }
      },
      it->second);
}

void UserDefaults::set(const std::string& key, DefaultsStorage::Value value) {
  std::lock_guard lock(mutex_);
  values_[key] = std::move(value);
  // Saved before the lock is released, so an older map cannot overwrite a newer one. The whole map
  // is written even if the value did not change.
  storage_->save(values_);
}

// The parameter types of these setters choose the kind that is stored, and with it the JSON type
// in the file.
void UserDefaults::setString(const std::string& key, const std::string& value) { set(key, value); }
void UserDefaults::setBool(const std::string& key, bool value) { set(key, value); }
void UserDefaults::setInteger(const std::string& key, std::int64_t value) { set(key, value); }
void UserDefaults::setDouble(const std::string& key, double value) { set(key, value); }

}  // namespace platform
