/*
 * Checks the life of the picture files written for an external viewer, using real files in a
 * temporary folder. The process id in a file's name decides whether a later ViewerFiles may delete
 * it, so the tests build names with ended, running and absent ids.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "backends/qt/sharing/ViewerFiles.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

// A process id nobody has any more.
pid_t endedProcess() {
  // The child leaves through _exit, which skips the exit handlers and stream buffers it inherited
  // from the test program.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  // Waiting has reaped the child; otherwise it would remain as a zombie and its id would still
  // count as existing.
  return child;
}

TEST(ViewerFilesTest, PicturesStayWhileTheProgramRunsAndGoWhenItEnds) {
  const testing_support::TemporaryFolder folder;
  fs::path kept;
  {
    qtbackend::ViewerFiles files(folder.path());
    const auto file = files.add("picture", nullptr);
    ASSERT_TRUE(file);
    // Copied out of the block so that the path can be checked after the destructor of files has
    // run.
    kept = *file;
    std::ifstream in(kept);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), "picture");
    EXPECT_EQ(
        kept.filename().string().rfind("umbrascope-share-" + std::to_string(::getpid()) + "-", 0),
        0u)
        << kept;
    const auto notOpened = files.add("another", nullptr);
    ASSERT_TRUE(notOpened);
    files.remove(*notOpened);
    EXPECT_FALSE(fs::exists(*notOpened));
  }
  EXPECT_FALSE(fs::exists(kept));
}

// Those a program left when it was killed go with the next picture; a running program's,
// older names and the user's own files stay.
TEST(ViewerFilesTest, PicturesOfEndedProgramsGoWithTheNextOne) {
  const testing_support::TemporaryFolder folder;
  const auto make = [&](const std::string& name) {
    std::ofstream(folder.path() / name) << "x";
    return folder.path() / name;
  };
  const auto ended = make("umbrascope-share-" + std::to_string(endedProcess()) + "-a1b2c3.png");
  // Process 1 exists for as long as the system runs.
  const auto running = make("umbrascope-share-1-a1b2c3.png");
  const auto older = make("umbrascope-share-a1b2c3.png");
  const auto users = make("holiday.png");
  const fs::path linked =
      folder.path() / ("umbrascope-share-" + std::to_string(endedProcess()) + "-linked.png");
  fs::create_symlink(users, linked);
  qtbackend::ViewerFiles files(folder.path());
  ASSERT_TRUE(files.add("picture", nullptr));
  EXPECT_FALSE(fs::exists(ended));
  for (const auto& stays : {running, older, users, linked}) {
    // symlink_status looks at the link itself, so removing the link would be noticed even though
    // its target stays.
    EXPECT_TRUE(fs::exists(fs::symlink_status(stays))) << stays;
  }
}

}  // namespace
