#include "programs/headless/OutputFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/system/FileWriting.h"

namespace headless {
namespace {

namespace fs = std::filesystem;

// The files an earlier run's lines (its events, its journal) name as written under `keys`:
// relative to its output folder, or absolute when its speech went elsewhere. A line that is not
// whole JSON names nothing.
std::vector<fs::path> filesNamedIn(const fs::path& lines, const fs::path& out,
                                   std::initializer_list<const char*> keys) {
  std::vector<fs::path> files;
  std::ifstream in(lines);
  for (std::string line; std::getline(in, line);) {
    const auto event = nlohmann::json::parse(line, nullptr, false);
    if (!event.is_object()) continue;
    for (const char* key : keys) {
      if (!event.contains(key) || !event[key].is_string()) continue;
      const fs::path file = event[key].get<std::string>();
      files.push_back((file.is_absolute() ? file : out / file).lexically_normal());
    }
  }
  return files;
}

// Whether `path` is a folder itself, not a link to one.
bool isPlainFolder(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Whether `file` is a plain file right inside one of `folders`, none of them reached through a
// link at its last step: what a run may remove.
bool isRunFileIn(const fs::path& file, const std::vector<fs::path>& folders) {
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  return std::any_of(folders.begin(), folders.end(), [&](const fs::path& folder) {
    return file.parent_path() == folder.lexically_normal() && isPlainFolder(folder);
  });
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
  return fs::exists(out / "events.jsonl", ec) || fs::exists(out / "journal.jsonl", ec) ||
         fs::exists(out / "snapshots", ec);
}

void OutputFolder::removePreviousRun() const {
  // Only what the earlier run says it wrote goes, and only from this run's own folders: a user's
  // files beside them, or behind a link, stay.
  const std::vector<fs::path> own = {out / "snapshots", out / "pictures", out / "media", speech};
  std::error_code ec;
  auto named = filesNamedIn(out / "events.jsonl", out, {"file"});
  for (auto& file : filesNamedIn(out / "journal.jsonl", out, {"sound", "thumbnail"})) {
    named.push_back(std::move(file));
  }
  for (const auto& file : named) {
    if (isRunFileIn(file, own)) fs::remove(file, ec);
  }
  fs::remove(out / "events.jsonl", ec);
  fs::remove(out / "journal.jsonl", ec);
  // What the speech of a killed run was played from.
  if (isPlainFolder(out / "tmp")) {
    for (const auto& entry : fs::directory_iterator(out / "tmp", ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("speech-", 0) == 0 && isRunFileIn(entry.path(), {out / "tmp"})) {
        fs::remove(entry.path(), ec);
      }
    }
  }
  if (config == out / "config" && isRunFileIn(config / "defaults.json", {config})) {
    fs::remove(config / "defaults.json", ec);
  }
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
  // The run's own folders inside --out are written as they are named: a link there would send
  // its files over someone else's.
  for (const auto& folder : {out / "snapshots", out / "pictures"}) {
    std::error_code ec;
    if (fs::is_symlink(folder, ec)) {
      return platform::Problem("--out: " + folder.string() +
                               " is a symbolic link; the run writes only into folders of its own");
    }
  }
  for (const auto& [option, folder] :
       {std::pair{"--out", out / "snapshots"}, std::pair{"--out", out / "pictures"},
        std::pair{"--speech-out", speech}, std::pair{"--config-dir", config}}) {
    if (auto made = makeFolder(option, folder); made.failed()) return made;
  }
  return platform::Problem::none();
}

}  // namespace headless
