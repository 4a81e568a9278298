/*
 * Keeps the sessions as folders directly under one root and trims their disk use towards a bound.
 * list() summarises them newest first by reading each journal, and enforceBound() walks that list
 * from its end, removing the oldest through forget() and leaving a record that lastRemoved() reads
 * back. isSessionFolder() decides both what is listed and what may be deleted. The folders on disk
 * are the state, looked at anew by each listing.
 */
#include "journal/SessionStore.h"

#include <algorithm>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "journal/JournalReader.h"
#include "journal/SessionJournal.h"
#include "platform/system/FileWriting.h"
#include "platform/system/Json.h"

namespace journal {
namespace {

// A relative path counts as unset, since it would point elsewhere with each working directory.
std::filesystem::path absoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return {};
  std::filesystem::path path(value);
  return path.is_absolute() ? path : std::filesystem::path{};
}

SessionStore::Summary summarize(const std::filesystem::path& folder) {
  const Session session = readSession(folder);
  SessionStore::Summary summary{folder,       {}, {}, session.entries.size(), folderBytes(folder),
                                session.ended};
  if (const Entry* start = sessionStart(session)) {
    summary.startDate = textField(start->fields, "date");
    summary.language = textField(start->fields, "language");
  }
  return summary;
}

}  // namespace

std::uintmax_t folderBytes(const std::filesystem::path& folder) {
  std::error_code ec;
  std::uintmax_t bytes = 0;
  // increment(ec) does not throw and resets ec, so a file whose size cannot be read is skipped and
  // the walk goes on. An error in the walk itself ends it with the sum so far; a missing folder
  // gives 0.
  for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    // Links are left out, as is_regular_file follows them and would count a target that may lie
    // elsewhere.
    if (it->is_regular_file(ec) && !it->is_symlink(ec)) {
      const auto size = it->file_size(ec);
      if (!ec) bytes += size;
    }
  }
  return bytes;
}

SessionStore::SessionStore(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path SessionStore::defaultRoot() {
  auto data = absoluteFromEnvironment("XDG_DATA_HOME");
  if (data.empty()) {
    auto home = absoluteFromEnvironment("HOME");
    data = home.empty() ? std::filesystem::temp_directory_path() : home / ".local" / "share";
  }
  return data / "umbrascope" / "sessions";
}

// Takes a direct child of the root, compared by text, that is a real directory and not a link to
// one. The dot names are refused because root/.. also has the root as its parent, and forget()
// would then delete outside it.
bool SessionStore::isSessionFolder(const std::filesystem::path& folder) const {
  std::error_code ec;
  return folder.parent_path().lexically_normal() == root_.lexically_normal() &&
         folder.filename() != "." && folder.filename() != ".." &&
         std::filesystem::symlink_status(folder, ec).type() ==
             std::filesystem::file_type::directory;
}

std::vector<SessionStore::Summary> SessionStore::list() const {
  std::vector<std::filesystem::path> folders;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec))
    if (isSessionFolder(it->path())) folders.push_back(it->path());
  // Folders are named by their start time, so the names sort as the sessions went.
  std::sort(folders.begin(), folders.end(), std::greater<>());
  std::vector<Summary> sessions;
  sessions.reserve(folders.size());
  for (const auto& folder : folders) sessions.push_back(summarize(folder));
  return sessions;
}

std::optional<std::filesystem::path> SessionStore::create(double unixSeconds,
                                                          std::string* error) const {
  std::string name = isoDateUtc(unixSeconds);
  // 2027-01-05T05:12:33Z becomes 2027-01-05T05-12-33Z, which sorts the same way; a second session
  // in that second gets -2 at its end.
  std::replace(name.begin(), name.end(), ':', '-');
  std::error_code ec;
  std::filesystem::create_directories(root_, ec);
  for (int n = 1; n < 1000; ++n) {
    const auto folder = root_ / (n == 1 ? name : name + "-" + std::to_string(n));
    // Made, not looked for: a second instance starting in the same second takes the next.
    if (std::filesystem::create_directory(folder, ec)) return folder;
    // A folder that exists already answers false without an error, which leads to the next number;
    // a real error ends the loop.
    if (ec) break;
  }
  if (error) *error = "cannot make a session folder in " + root_.string() + ": " + ec.message();
  return std::nullopt;
}

platform::Problem SessionStore::forget(const std::filesystem::path& folder) {
  // remove_all deletes everything below its path, so the check has to come first.
  if (!isSessionFolder(folder))
    return platform::Problem("not a session of " + root_.string() + ": " + folder.string());
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  if (ec) return platform::Problem("cannot remove " + folder.string() + ": " + ec.message());
  return platform::Problem::none();
}

std::vector<std::filesystem::path> SessionStore::enforceBound(std::uintmax_t maxBytes,
                                                              const std::filesystem::path& keep) {
  auto sessions = list();
  std::uintmax_t total = 0;
  for (const auto& session : sessions) total += session.bytes;
  std::vector<std::filesystem::path> removed;
  nlohmann::json record = nlohmann::json::array();
  // Oldest first. With 300, 500 and 400 bytes from newest to oldest and a bound of 700, the total
  // goes 1200, 800, 300 and two sessions are removed.
  for (auto it = sessions.rbegin(); it != sessions.rend() && total > maxBytes; ++it) {
    // The kept session still counts in the total, as does one that cannot be removed, so the sum
    // can stay above the bound.
    if (it->folder.lexically_normal() == keep.lexically_normal()) continue;
    if (forget(it->folder).failed()) continue;
    total -= it->bytes;
    removed.push_back(it->folder);
    record.push_back({{"folder", it->folder.filename().string()},
                      {"startDate", it->startDate},
                      {"bytes", it->bytes}});
  }
  // The record only tells the user; the sessions are gone whether or not it is written.
  if (!removed.empty())
    (void)platform::writeFileAtomically(root_ / kRemovedFile, record.dump() + '\n');
  return removed;
}

std::vector<SessionStore::Removal> SessionStore::lastRemoved() const {
  std::string error;
  const auto record = platform::readJsonFile(root_ / kRemovedFile, &error);
  std::vector<Removal> removals;
  if (!record || !record->is_array()) return removals;
  for (const auto& item : *record) {
    if (!item.is_object()) continue;
    // Asked for as json so that a missing or wrongly typed size does not throw; it becomes 0.
    const auto bytes = item.value("bytes", nlohmann::json());
    removals.push_back({textField(item, "folder"), textField(item, "startDate"),
                        bytes.is_number_unsigned() ? bytes.get<std::uintmax_t>() : 0});
  }
  return removals;
}

}  // namespace journal
