#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/Problem.h"

namespace journal {

// The folder of all the sessions' journals, one folder per session named by its start time.
class SessionStore {
 public:
  explicit SessionStore(std::filesystem::path root);

  // $XDG_DATA_HOME/umbrascope/sessions, else ~/.local/share/umbrascope/sessions.
  static std::filesystem::path defaultRoot();
  const std::filesystem::path& root() const { return root_; }

  struct Summary {
    std::filesystem::path folder;
    std::string startDate;  // ISO 8601, UTC; empty when the journal did not say
    std::string language;
    std::size_t entries = 0;
    std::uintmax_t bytes = 0;  // the session folder's whole size, media included
    bool ended = false;
  };
  // Every session folder, the newest first.
  std::vector<Summary> list() const;

  // A new folder for a session started at `unixSeconds`, named by that time
  // (2027-01-05T05-12-33Z, then -2, -3... for sessions of the same second); nothing, with
  // `error`, when it cannot be made.
  std::optional<std::filesystem::path> create(double unixSeconds, std::string* error) const;

  // Removes one session's folder; only a folder of this store, never beyond it.
  platform::Problem forget(const std::filesystem::path& folder);

  // Removes the oldest sessions until all of them take at most `maxBytes`, never `keep` (the
  // session going on). Answers the removed folders, and records them (lastRemoved()).
  std::vector<std::filesystem::path> enforceBound(std::uintmax_t maxBytes,
                                                  const std::filesystem::path& keep);

  // What the last enforceBound that removed anything removed, for telling the user.
  struct Removal {
    std::string folder;  // the folder's name
    std::string startDate;
    std::uintmax_t bytes = 0;
  };
  std::vector<Removal> lastRemoved() const;

  // The file, in the root, that keeps lastRemoved().
  static constexpr const char* kRemovedFile = "removed.json";

 private:
  bool isSessionFolder(const std::filesystem::path& folder) const;

  std::filesystem::path root_;
};

// The bytes of a folder and everything in it, links not followed.
std::uintmax_t folderBytes(const std::filesystem::path& folder);

}  // namespace journal
