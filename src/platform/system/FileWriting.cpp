#include "platform/system/FileWriting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>

namespace platform {
namespace {

// Hidden, and recognisable as ours when a crash leaves it behind.
constexpr const char* kTemporaryMark = ".partial-";

// The umask, read without changing it (umask() would, for every thread at once).
mode_t currentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0)
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  return 022;
}

// The name mkstemps fills in for a temporary file: hidden, and `ending` kept last.
std::filesystem::path temporaryPattern(const std::string& name, const std::string& ending) {
  std::string pattern = ".";
  pattern += name;
  pattern += kTemporaryMark;
  pattern += "XXXXXX";
  pattern += ending;
  return pattern;
}

// What any new file of the user gets.
mode_t userFileMode() {
  static const mode_t mode = 0666 & ~currentUmask();
  return mode;
}

void syncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

WriteResult writeFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                                ExistingFile existing) {
  WriteResult result;
  auto fail = [&](const std::string& what) {
    result.error = what + " " + file.string() + ": " + std::strerror(errno);
    return result;
  };
  const std::filesystem::path folder = file.parent_path();
  std::error_code ec;
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  std::string temp = (folder / temporaryPattern(file.filename().string(), "")).string();
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return fail("cannot create a temporary file for");
  const mode_t mode = userFileMode();
  // Gives up the temporary file, keeping the reason in errno.
  auto discard = [&temp] {
    const int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
  };
  auto abandon = [&](const std::string& what) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    discard();
    return fail(what);
  };
  if (::fchmod(fd, mode) != 0) return abandon("cannot set the mode of");
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return abandon("cannot write");
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return abandon("cannot flush");
  if (::close(fd) != 0) {
    discard();
    return fail("cannot flush");
  }
  auto moved = moveIntoPlace(temp, file, existing);
  // The caller tries another name with bytes of its own: this copy is of no more use.
  if (moved.nameTaken) discard();
  return moved;
}

WriteResult moveIntoPlace(const std::filesystem::path& temporary, const std::filesystem::path& file,
                          ExistingFile existing) {
  WriteResult result;
  const auto failed = [&](const std::string& what) {
    result.error = what + " " + file.string() + ": " + std::strerror(errno);
    const int saved = errno;
    ::unlink(temporary.c_str());
    errno = saved;
    return result;
  };
  if (existing == ExistingFile::Keep) {
    // A hard link takes the name only if it is free, atomically; rename would replace.
    if (::link(temporary.c_str(), file.c_str()) != 0) {
      result.nameTaken = errno == EEXIST;
      if (result.nameTaken) {
        result.error = "cannot create " + file.string() + ": " + std::strerror(errno);
        return result;
      }
      return failed("cannot create");
    }
    ::unlink(temporary.c_str());
  } else if (::rename(temporary.c_str(), file.c_str()) != 0) {
    return failed("cannot replace");
  }
  // The new name survives a power cut only once the folder is synced; some file systems
  // cannot sync a folder, and the file is whole either way.
  syncFolder(file.parent_path());
  result.written = true;
  return result;
}

std::optional<std::filesystem::path> temporaryFileBeside(const std::filesystem::path& file,
                                                         std::string* error) {
  const std::string extension = file.extension().string();
  std::string temp =
      (file.parent_path() / temporaryPattern(file.stem().string(), extension)).string();
  const int fd = ::mkostemps(temp.data(), static_cast<int>(extension.size()), O_CLOEXEC);
  if (fd < 0) {
    if (error)
      *error = "cannot create a temporary file for " + file.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  ::fchmod(fd, userFileMode());
  ::close(fd);
  return temp;
}

bool isTemporaryFileOf(const std::filesystem::path& candidate, const std::filesystem::path& file) {
  if (candidate.parent_path() != file.parent_path()) return false;
  const std::string name = candidate.filename().string();
  // What mkstemps makes of the patterns of writeFileAtomically and of temporaryFileBeside.
  const auto madeFrom = [&name](const std::filesystem::path& pattern) {
    const std::string text = pattern.string();
    if (name.size() != text.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != name[i] && text[i] != 'X') return false;
    }
    return true;
  };
  return madeFrom(temporaryPattern(file.filename().string(), "")) ||
         madeFrom(temporaryPattern(file.stem().string(), file.extension().string()));
}

int removeInterruptedWrites(const std::filesystem::path& folder, std::chrono::seconds age) {
  const auto oldest = std::filesystem::file_time_type::clock::now() - age;
  int removed = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name[0] != '.' || name.find(kTemporaryMark) == std::string::npos) continue;
    if (!entry.is_regular_file(ec) || entry.is_symlink(ec)) continue;
    if (entry.last_write_time(ec) > oldest || ec) continue;
    if (std::filesystem::remove(entry.path(), ec)) ++removed;
  }
  return removed;
}

}  // namespace platform
