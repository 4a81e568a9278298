#include "programs/headless/OutputFolder.h"

#include <unistd.h>

#include <regex>

#include "platform/system/FileWriting.h"

namespace headless {
namespace {

namespace fs = std::filesystem;

// Removes the files of `folder` whose names a run gives, and nothing else.
void removeRunFiles(const fs::path& folder, const std::regex& names) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (std::regex_match(entry.path().filename().string(), names)) fs::remove(entry.path(), ec);
  }
}

std::optional<std::string> makeFolder(const char* option, const fs::path& folder) {
  std::error_code ec;
  if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) {
    return std::string(option) + " names a file, not a folder: " + folder.string();
  }
  fs::create_directories(folder, ec);
  if (ec) {
    return std::string(option) + ": cannot create the folder " + folder.string() + ": " +
           ec.message();
  }
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    return std::string(option) + ": the folder " + folder.string() + " cannot be written";
  }
  // A run's folders are its own while it runs.
  platform::removeInterruptedWrites(folder, std::chrono::seconds(0));
  return std::nullopt;
}

}  // namespace

bool OutputFolder::holdsPreviousRun() const {
  std::error_code ec;
  return fs::exists(out / "events.jsonl", ec) || fs::exists(out / "snapshots", ec);
}

void OutputFolder::removePreviousRun() const {
  std::error_code ec;
  fs::remove(out / "events.jsonl", ec);
  removeRunFiles(out / "snapshots", std::regex(R"(\d{5,}\.png)"));
  removeRunFiles(speech, std::regex(R"(\d{4,}\.wav)"));
  removeRunFiles(out / "pictures", std::regex(R"((taken|Umbrascope)_\d{4,}\.png)"));
  if (config == out / "config") fs::remove(config / "defaults.json", ec);
  fs::remove_all(out / "tmp", ec);
}

std::optional<std::string> OutputFolder::prepare() const {
  if (auto problem = makeFolder("--out", out)) return problem;
  if (holdsPreviousRun()) {
    if (!replacePreviousRun) {
      return "--out " + out.string() +
             " holds the output of an earlier run: add --overwrite to replace it, or choose "
             "another folder";
    }
    removePreviousRun();
  }
  for (const auto& [option, folder] :
       {std::pair{"--out", out / "snapshots"}, std::pair{"--out", out / "pictures"},
        std::pair{"--speech-out", speech}, std::pair{"--config-dir", config}}) {
    if (auto problem = makeFolder(option, folder)) return problem;
  }
  return std::nullopt;
}

}  // namespace headless
