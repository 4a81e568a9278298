/*
 * Finds hidden movies whose writer is gone, by trying to take the advisory lock a WriterLock holds
 * on a movie being written. SessionRecorder holds such a lock from start to stop, so a movie whose
 * lock can be taken has no recorder. The movies found are then either given a numbered name or
 * deleted.
 */
#include "programs/recording/InterruptedRecordings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "backends/devices/FfmpegCamera.h"
#include "platform/system/FileWriting.h"
#include "platform/system/Format.h"

namespace {

namespace fs = std::filesystem;

// A plain file (not a link) no writer holds any more.
bool isAbandoned(const fs::path& file) {
  // O_NOFOLLOW makes the open fail on a symbolic link, which so never counts as abandoned.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  // LOCK_NB makes a held lock fail at once instead of waiting for the recording to end. The lock
  // taken here is only a probe, and the close below lets it go.
  const bool abandoned =
      ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return abandoned;
}

// The abandoned hidden movies of `movie` in its folder.
std::vector<fs::path> abandonedMoviesOf(const fs::path& movie) {
  // The list is complete before a caller links or deletes anything, so the folder does not change
  // under the iterator. A folder that cannot be read gives an empty list.
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(movie.parent_path(), ec)) {
    if (platform::isTemporaryFileOf(entry.path(), movie) && isAbandoned(entry.path())) {
      found.push_back(entry.path());
    }
  }
  return found;
}

}  // namespace

bool InterruptedRecordings::playsAsCamera(const fs::path& movie) {
  return devices::FfmpegCamera::undecodable(movie.string()).ok();
}

std::vector<fs::path> InterruptedRecordings::name(const fs::path& folder, const Plays& plays) {
  std::vector<fs::path> named;
  std::error_code ec;
  // The same base name SessionRecorder::start hides numbered recordings under; the two must change
  // together.
  for (const auto& hidden : abandonedMoviesOf(folder / "Umbrascope.mp4")) {
    if (!plays(hidden)) {
      fs::remove(hidden, ec);
      continue;
    }
    // A hard link takes a name only if it is free; a movie that cannot be named stays hidden,
    // never lost.
    for (int n = 1;; ++n) {
      const auto file = folder / platform::format("Umbrascope_%04d.mp4", {n});
      if (::link(hidden.c_str(), file.c_str()) == 0) {
        ::unlink(hidden.c_str());
        named.push_back(file);
        break;
      }
      // Only a taken name is worth another number: with 0001 and 0002 present, the third link
      // makes 0003. Another error would come back for each number and the loop would not end.
      if (errno != EEXIST) break;
    }
  }
  return named;
}

void InterruptedRecordings::remove(const fs::path& movie) {
  std::error_code ec;
  for (const auto& hidden : abandonedMoviesOf(movie)) fs::remove(hidden, ec);
}

InterruptedRecordings::WriterLock::WriterLock(const fs::path& movie)
    : fd_(::open(movie.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)) {
  // Waits if another descriptor holds the lock. Closing fd_ lets it go, so this object must live
  // as long as the writing.
  if (fd_ >= 0) ::flock(fd_, LOCK_EX);
}

InterruptedRecordings::WriterLock::~WriterLock() {
  if (fd_ >= 0) ::close(fd_);
}
