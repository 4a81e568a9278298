/*
 * Chooses a folder, makes it private to the user and creates a uniquely named wave file in it. The
 * resulting object owns both the descriptor and the path until remove, the destructor or a move
 * takes them away. Failures in create go through one helper that reads errno, so errno must hold
 * the cause when it is called.
 */
#include "speech/SpeechTempFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace speech {
namespace {

constexpr const char* kAppFolder = "umbrascope";
constexpr const char* kSuffix = ".wav";

// An unset, empty or relative value gives an empty path, which sends defaultDirectory to its next
// choice.
std::filesystem::path absoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return {};
  std::filesystem::path path(value);
  return path.is_absolute() ? path : std::filesystem::path{};
}

}  // namespace

std::filesystem::path SpeechTempFile::defaultDirectory() {
  if (auto data = absoluteFromEnvironment("XDG_DATA_HOME"); !data.empty()) return data / kAppFolder;
  if (auto home = absoluteFromEnvironment("HOME"); !home.empty()) {
    return home / ".local" / "share" / kAppFolder;
  }
  return std::filesystem::temp_directory_path() / kAppFolder;
}

std::optional<SpeechTempFile> SpeechTempFile::create(const std::filesystem::path& directory,
                                                     std::string* error) {
  auto fail = [&](const std::string& what) -> std::optional<SpeechTempFile> {
    if (error) *error = what + " " + directory.string() + ": " + std::strerror(errno);
    return std::nullopt;
  };
  // The parents are ordinary folders (~/.local/share); the app's own is private to the user:
  // made so, or, when it is there already, checked to be the user's own folder and made so.
  std::error_code ec;
  // A bare relative name has no parent, and there is then nothing to create first.
  if (directory.has_parent_path()) std::filesystem::create_directories(directory.parent_path(), ec);
  if (ec) {
    // The filesystem library reports through ec, so its code is copied to where fail looks.
    errno = ec.value();
    return fail("cannot create the folder");
  }
  if (::mkdir(directory.c_str(), 0700) != 0) {
    if (errno != EEXIST) return fail("cannot create the folder");
    struct stat info {};
    // lstat describes a link itself, not its target, so a link to a folder fails the next test.
    if (::lstat(directory.c_str(), &info) != 0) return fail("cannot inspect the folder");
    if (!S_ISDIR(info.st_mode)) {
      errno = ENOTDIR;
      return fail("not a folder of its own (a link or a file):");
    }
    if (info.st_uid != ::geteuid()) {
      errno = EPERM;
      return fail("a folder of another user:");
    }
    // Mode 0755 leaves 055 under this mask and is tightened; 0700 leaves 0 and needs no change.
    if ((info.st_mode & 077) != 0 && ::chmod(directory.c_str(), 0700) != 0) {
      return fail("cannot make private the folder");
    }
  }
  // mkstemps makes a new file with a unique name, mode 0600, and never follows a link.
  std::string pattern = (directory / "speech-XXXXXX").string() + kSuffix;
  // The call replaces the X characters in place, so pattern then holds the real name; the length 4
  // keeps ".wav" out of the replacement.
  const int fd = ::mkstemps(pattern.data(), static_cast<int>(std::strlen(kSuffix)));
  if (fd < 0) return fail("cannot create a speech file in");
  return SpeechTempFile(pattern, fd);
}

SpeechTempFile::SpeechTempFile(SpeechTempFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_) {
  // Emptied so that the source's destructor neither closes the descriptor nor deletes the file now
  // owned here.
  other.path_.clear();
  other.fd_ = -1;
}

SpeechTempFile::~SpeechTempFile() { remove(); }

void SpeechTempFile::remove() {
  if (fd_ >= 0) ::close(fd_);
  // The reset members make a repeated call harmless.
  fd_ = -1;
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
}

}  // namespace speech
