#include "platform/system/Bundle.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/system/Format.h"
#include "platform/system/Json.h"
#include "platform/system/Log.h"

namespace platform {
namespace {

constexpr const char* kDevelopmentLanguage = "en";

std::mutex gMainMutex;  // guards gMain
std::unique_ptr<Bundle> gMain;

}  // namespace

Bundle::Bundle(std::filesystem::path resourceDir, std::string language)
    : resourceDir_(std::move(resourceDir)), language_(std::move(language)) {}

Bundle& Bundle::main() {
  std::lock_guard lock(gMainMutex);
  if (!gMain) {
    const auto dir = defaultResourceDir();
    gMain = std::make_unique<Bundle>(dir, chooseLanguage(dir, ""));
  }
  return *gMain;
}

// The previous bundle is destroyed here, so a reference obtained earlier from main() must not be
// used after this call.
void Bundle::configure(const std::filesystem::path& resourceDir, const std::string& language) {
  std::lock_guard lock(gMainMutex);
  gMain = std::make_unique<Bundle>(resourceDir, chooseLanguage(resourceDir, language));
}

std::vector<std::filesystem::path> Bundle::resourceDirCandidates(
    const std::string& environment, const std::filesystem::path& program) {
  if (!environment.empty()) return {environment};
  const auto folder = program.parent_path();
  // For /opt/app/bin/tool this gives /opt/app/share/umbrascope, then /opt/app/bin/resources. An
  // empty program path makes both relative to the working directory.
  return {(folder / ".." / "share" / "umbrascope").lexically_normal(), folder / "resources"};
}

std::vector<std::filesystem::path> Bundle::resourceDirCandidates() {
  const char* env = std::getenv("UMBRASCOPE_RESOURCES");
  std::error_code ec;
  // The link names the file actually running, wherever it was started from and through
  // whatever link; argv[0] could be a bare name found on PATH.
  auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) program.clear();
  return resourceDirCandidates(env ? env : "", program);
}

std::optional<std::filesystem::path> Bundle::findResourceDir(
    const std::vector<std::filesystem::path>& candidates) {
  for (const auto& dir : candidates) {
    std::error_code ec;
    // The error_code overloads make an inaccessible folder count as absent instead of throwing.
    if (std::filesystem::is_directory(dir / "locales", ec) &&
        std::filesystem::is_directory(dir / "sounds", ec)) {
      return dir;
    }
  }
  return std::nullopt;
}

std::filesystem::path Bundle::defaultResourceDir() {
  const auto candidates = resourceDirCandidates();
  // front() is valid because resourceDirCandidates returns at least one folder in both of its
  // branches.
  return findResourceDir(candidates).value_or(candidates.front());
}

std::vector<std::string> Bundle::languages(const std::filesystem::path& resourceDir) {
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(resourceDir / "locales", ec)) {
    if (std::filesystem::is_regular_file(entry.path() / "InfoPlist.json", ec)) {
      found.push_back(entry.path().filename().string());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::string Bundle::chooseLanguage(const std::filesystem::path& resourceDir,
                                   const std::string& requested) {
  const auto known = languages(resourceDir);
  auto available = [&](const std::string& code) {
    return std::find(known.begin(), known.end(), code) != known.end();
  };
  if (!requested.empty()) {
    const std::string code = requested.substr(0, 2);
    return available(code) ? code : kDevelopmentLanguage;
  }
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    std::string code = std::string(value).substr(0, 2);
    if (available(code)) return code;
  }
  return kDevelopmentLanguage;
}

std::optional<std::filesystem::path> Bundle::pathForResource(const std::string& name,
                                                             const std::string& ext) const {
  // Resource names come from the app itself, but keep them inside the resource folder.
  const std::filesystem::path relative(ext.empty() ? name : name + "." + ext);
  // Joining an absolute path to the resource folder would discard the folder, so it is refused
  // first. Any .. component is refused too, even in a/../b, which would stay inside.
  if (relative.is_absolute()) return std::nullopt;
  for (const auto& part : relative) {
    if (part == "..") return std::nullopt;
  }
  const auto path = resourceDir_ / relative;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  return path;
}

const Bundle::Table& Bundle::table(const std::filesystem::path& file) const {
  // The lock is held while the file is read, so two threads cannot load the same table twice.
  std::lock_guard lock(mutex_);
  auto found = tables_.find(file);
  if (found != tables_.end()) return found->second;
  Table loaded;
  std::string error;
  if (auto json = readJsonFile(file, &error)) {
    if (json->is_object()) {
      for (auto& [key, value] : json->items()) {
        if (value.is_string()) loaded.emplace(key, value.get<std::string>());
      }
    } else {
      Log::system("WARNING: resource table is not a JSON object: " + file.string());
    }
  } else if (!error.empty()) {
    Log::system("WARNING: resource table unreadable, " + error);
  }
  // Unreadable files are stored as empty tables, so they are not read or reported again. The
  // returned reference outlives the lock because map insertions leave existing elements in place
  // and nothing is erased from the cache.
  return tables_.emplace(file, std::move(loaded)).first->second;
}

std::optional<std::string> Bundle::lookUp(const std::string& fileName,
                                          const std::string& key) const {
  for (const std::string& lang : {language_, std::string(kDevelopmentLanguage)}) {
    const auto& entries = table(resourceDir_ / "locales" / lang / fileName);
    if (auto it = entries.find(key); it != entries.end()) return it->second;
    // When English is the chosen language, the second pass would search the same table again.
    if (lang == kDevelopmentLanguage) break;
  }
  return std::nullopt;
}

std::optional<std::string> Bundle::infoValue(const std::string& key) const {
  const auto& entries = table(resourceDir_ / "Info.json");
  if (auto it = entries.find(key); it != entries.end()) return it->second;
  return std::nullopt;
}

std::optional<std::string> Bundle::localizedInfoValue(const std::string& key) const {
  return lookUp("InfoPlist.json", key);
}

std::string Bundle::localizedText(const std::string& key) const {
  return localizedInfoValue(key).value_or(key);
}

std::string Bundle::localizedDecimal(double value, int places) const {
  std::string text = format("%0." + std::to_string(places) + "f", {value});
  // The formatted text has a point whatever the process locale, so it can be found and replaced:
  // 3.14159 with two places and a comma as separator gives 3,14. With zero places there is no
  // point to replace.
  const std::string separator = localizedInfoValue("number_decimal_separator").value_or(".");
  if (const auto point = text.find('.'); point != std::string::npos) {
    text.replace(point, 1, separator);
  }
  return text;
}

std::map<std::string, std::string> Bundle::localizedInfoDictionary() const {
  // This is a copy of the English table, so laying the chosen language over it leaves the cached
  // one unchanged.
  auto merged = table(resourceDir_ / "locales" / kDevelopmentLanguage / "InfoPlist.json");
  for (const auto& [key, value] : table(resourceDir_ / "locales" / language_ / "InfoPlist.json")) {
    merged[key] = value;
  }
  return merged;
}

std::string Bundle::localizedString(const std::string& key, const std::string& value,
                                    const std::string& table) const {
  // Table names come from code; refuse anything that could leave the locale folder.
  if (table.find('/') == std::string::npos && table.find("..") == std::string::npos) {
    if (auto text = lookUp(table + ".json", key)) return *text;
  }
  // A refused table name ends here just as a missing key does.
  return value.empty() ? key : value;
}

}  // namespace platform
