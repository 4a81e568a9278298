#include "programs/headless/OutputFolder.h"

#include <unistd.h>

#include <initializer_list>
#include <string>

#include "platform/system/FileWriting.h"

namespace headless {
namespace {

namespace fs = std::filesystem;

// A name a run gives its files: `prefix`, at least `digits` digits, `suffix`.
struct RunFileName {
  std::string prefix;
  std::size_t digits;
  std::string suffix;

  bool matches(const std::string& name) const {
    if (name.size() < prefix.size() + digits + suffix.size()) return false;
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
    const auto number = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    return number.find_first_not_of("0123456789") == std::string::npos;
  }
};

// Removes the files of `folder` whose names a run gives, and nothing else.
void removeRunFiles(const fs::path& folder, std::initializer_list<RunFileName> names) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    for (const auto& runName : names) {
      if (runName.matches(name)) fs::remove(entry.path(), ec);
    }
  }
}

platform::Problem makeFolder(const char* option, const fs::path& folder) {
  using platform::Problem;
  std::error_code ec;
  if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) {
    return Problem(std::string(option) + " names a file, not a folder: " + folder.string());
  }
  fs::create_directories(folder, ec);
  if (ec) {
    return Problem(std::string(option) + ": cannot create the folder " + folder.string() + ": " +
                   ec.message());
  }
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    return Problem(std::string(option) + ": the folder " + folder.string() + " cannot be written");
  }
  // A run's folders are its own while it runs.
  platform::removeInterruptedWrites(folder, std::chrono::seconds(0));
  return Problem::none();
}

}  // namespace

bool OutputFolder::holdsPreviousRun() const {
  std::error_code ec;
  return fs::exists(out / "events.jsonl", ec) || fs::exists(out / "snapshots", ec);
}

void OutputFolder::removePreviousRun() const {
  std::error_code ec;
  fs::remove(out / "events.jsonl", ec);
  removeRunFiles(out / "snapshots", {{"", 5, ".png"}});
  removeRunFiles(speech, {{"", 4, ".wav"}});
  removeRunFiles(out / "pictures", {{"taken_", 4, ".png"}, {"Umbrascope_", 4, ".png"}});
  if (config == out / "config") fs::remove(config / "defaults.json", ec);
  fs::remove_all(out / "tmp", ec);
}

platform::Problem OutputFolder::prepare() const {
  if (auto made = makeFolder("--out", out); made.failed()) return made;
  if (holdsPreviousRun()) {
    if (!replacePreviousRun) {
      return platform::Problem(
          "--out " + out.string() +
          " holds the output of an earlier run: add --overwrite to replace it, or choose "
          "another folder");
    }
    removePreviousRun();
  }
  for (const auto& [option, folder] :
       {std::pair{"--out", out / "snapshots"}, std::pair{"--out", out / "pictures"},
        std::pair{"--speech-out", speech}, std::pair{"--config-dir", config}}) {
    if (auto made = makeFolder(option, folder); made.failed()) return made;
  }
  return platform::Problem::none();
}

}  // namespace headless
