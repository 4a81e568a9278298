#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What a write does when its file's name is already taken.
enum class ExistingFile {
  Replace,  // the new content replaces it
  Keep,     // the write fails with `nameTaken` set, and the caller picks another name
};

struct [[nodiscard]] WriteResult {
  bool written = false;
  bool nameTaken = false;
  std::string error;  // why it was not written, naming the file

  explicit operator bool() const { return written; }
};

// Writes `bytes` to `file` so that a crash, a full disk or a second instance never leaves a
// half-written or lost file: the bytes go to a hidden temporary file beside it (never through
// a symbolic link), are synced, and the file takes its name in one step, after which the folder
// is synced too. The file gets the mode any new file of the user gets (0666 less the umask).
WriteResult writeFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                                ExistingFile existing = ExistingFile::Replace);

// For a writer that needs a path of its own (a video encoder): a new, empty, hidden temporary
// file beside `file`, whose name ends like `file`'s so the writer sees the same kind of file.
// Nothing, with the reason, when it cannot be made.
[[nodiscard]] std::optional<std::filesystem::path> temporaryFileBeside(
    const std::filesystem::path& file, std::string* error);
// Gives a finished temporary file its name, as writeFileAtomically does. The temporary file is
// removed when it cannot be moved, except when the name is taken: the caller may try another.
WriteResult moveIntoPlace(const std::filesystem::path& temporary, const std::filesystem::path& file,
                          ExistingFile existing);

// Whether `candidate` is one of the hidden temporary files made for writing `file`.
[[nodiscard]] bool isTemporaryFileOf(const std::filesystem::path& candidate,
                                     const std::filesystem::path& file);

// Removes the hidden temporary files that writes interrupted by a crash left in `folder`, those
// older than `age`: a folder other instances write into too keeps their writes in progress.
// Answers how many were removed.
int removeInterruptedWrites(const std::filesystem::path& folder,
                            std::chrono::seconds age = std::chrono::minutes(1));

}  // namespace platform
