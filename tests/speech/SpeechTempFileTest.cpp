/*
 * Tests the temporary sound file against the real file system: fresh names, private permissions,
 * removal with its owner, and refusal of links. Each test builds its folders below a root named
 * after the process id, which the destructor clears away. Failures are expected as an empty result
 * plus a message, not as an exception.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "speech/SpeechTempFile.h"

namespace {

namespace fs = std::filesystem;
using speech::SpeechTempFile;

class SpeechTempFileTest : public ::testing::Test {
 protected:
  SpeechTempFileTest()
      : root_(fs::temp_directory_path() / ("tempfile-test-" + std::to_string(::getpid()))) {}
  // remove_all accepts a missing root, so a test need not create it.
  ~SpeechTempFileTest() override { fs::remove_all(root_); }

  // Uses lstat so that a link would report itself and not its target. The mask keeps the nine
  // permission bits and drops the file type.
  static unsigned mode(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777u;
  }

  fs::path root_;
};

TEST_F(SpeechTempFileTest, EachRequestGetsANewPrivateFileThatGoesWithIt) {
  const fs::path folder = root_ / "share" / "umbrascope";
  std::string error;
  auto first = SpeechTempFile::create(folder, &error);
  auto second = SpeechTempFile::create(folder, &error);
  ASSERT_TRUE(first && second) << error;
  EXPECT_NE(first->path(), second->path());
  EXPECT_EQ(first->path().parent_path(), folder);
  EXPECT_EQ(first->path().extension(), ".wav");
  EXPECT_EQ(mode(folder), 0700u);
  EXPECT_EQ(mode(first->path()), 0600u);
  EXPECT_EQ(::write(first->fd(), "RIFF", 4), 4);

  const fs::path kept = first->path();
  first->remove();
  EXPECT_FALSE(fs::exists(kept));
  { auto moved = std::move(*second); }
  // The second file was moved into an object that died at the closing brace. The emptied source is
  // still alive here, so ownership of the file must have gone with the move.
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(SpeechTempFileTest, ALinkPlantedInTheFolderIsNeverWrittenThrough) {
  const fs::path folder = root_ / "umbrascope";
  fs::create_directories(folder);
  // The target does not exist, so the links dangle; a write through either of them would create it
  // and be noticed below.
  const fs::path target = root_ / "victim";
  for (const char* name : {"temp.wav", "speech-XXXXXX.wav"})
    fs::create_symlink(target, folder / name);
  auto file = SpeechTempFile::create(folder, nullptr);
  ASSERT_TRUE(file);
  EXPECT_EQ(::write(file->fd(), "RIFF", 4), 4);
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(SpeechTempFileTest, AnExistingFolderIsMadePrivateAndALinkInItsPlaceRefused) {
  const fs::path open = root_ / "open";
  fs::create_directories(open);
  // Starts from 0777, so the 0700 found afterwards must come from create.
  fs::permissions(open, fs::perms::all);
  ASSERT_TRUE(SpeechTempFile::create(open, nullptr));
  EXPECT_EQ(mode(open), 0700u);

  const fs::path linked = root_ / "linked";
  fs::create_directory_symlink(open, linked);
  std::string error;
  // The link leads to a folder that create has just accepted, so the link itself is the only
  // reason to refuse.
  EXPECT_FALSE(SpeechTempFile::create(linked, &error));
  EXPECT_NE(error.find("not a folder of its own"), std::string::npos) << error;
}

TEST_F(SpeechTempFileTest, AFolderThatCannotBeMadeIsReported) {
  fs::create_directories(root_);
  std::ofstream(root_ / "plain-file") << "x";
  std::string error;
  EXPECT_FALSE(SpeechTempFile::create(root_ / "plain-file" / "umbrascope", &error));
  EXPECT_NE(error.find("plain-file"), std::string::npos) << error;
}

TEST_F(SpeechTempFileTest, TheDefaultFolderIsTheAppsDataFolder) {
  const char* savedData = std::getenv("XDG_DATA_HOME");
  // Copied before setenv, which may invalidate the pointer from getenv. Afterwards that pointer is
  // only tested for null, to tell an unset variable from an empty one.
  const std::string saved = savedData ? savedData : "";
  ::setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(SpeechTempFile::defaultDirectory(), fs::path("/data/home/umbrascope"));
  ::setenv("XDG_DATA_HOME", "relative/not/allowed", 1);
  // A relative value is ignored, and the folder falls back to the one below HOME.
  EXPECT_EQ(SpeechTempFile::defaultDirectory(),
            fs::path(std::getenv("HOME")) / ".local/share/umbrascope");
  if (savedData) {
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
}

}  // namespace
