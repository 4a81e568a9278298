/*
 * Launches the app on simulated time, queues pictures of its window through the snapshot writer,
 * then reads the PNG files back once finish() has returned.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <filesystem>
#include <fstream>

#include "app/SVApplication.h"
#include "backends/qt/QtTestApplication.h"
#include "backends/qt/SnapshotFiles.h"
#include "platform/exec/Random.h"
#include "support/SimulatedTime.h"

namespace {

namespace fs = std::filesystem;

class SnapshotFilesTest : public testing_support::SimulatedTimeTest {
 protected:
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder, which the destructor deletes whole.
  SnapshotFilesTest()
      : folder_(fs::temp_directory_path() / ("snapshots-" + std::to_string(getpid()))) {
    testing_support::ensureQtApplication();
    fs::create_directories(folder_);
  }
  ~SnapshotFilesTest() override { fs::remove_all(folder_); }

  fs::path folder_;
};

// More pictures than the writer lets wait, so the run is held back while files are written;
// one goes where no file can be made.
TEST_F(SnapshotFilesTest, EveryQueuedPictureIsOnDiskAfterFinishAndFailuresAreCounted) {
  platform::Random::seed(1);
  SVApplication app;
  app.launch();
  // A regular file used as a parent folder makes the path below it impossible to create, whatever
  // the user's permissions.
  std::ofstream(folder_ / "plain-file") << "not a folder";
  qtbackend::SnapshotFiles snapshots;
  constexpr int kPictures = 20;
  for (int i = 0; i < kPictures; ++i) {
    runFor(0.25);
    EXPECT_TRUE(snapshots.write(*app.window(), now(), folder_ / (std::to_string(i) + ".png")));
  }
  snapshots.write(*app.window(), now(), folder_ / "plain-file" / "lost.png");
  // Must come before the files are read, since queued pictures may still be unwritten; the 1 is
  // lost.png.
  EXPECT_EQ(snapshots.finish(), 1u);
  for (int i = 0; i < kPictures; ++i) {
    const QImage written(QString::fromStdString((folder_ / (std::to_string(i) + ".png")).string()));
    ASSERT_FALSE(written.isNull()) << i;
    // The 320 by 568 screen at scale 2.
    EXPECT_EQ(written.size(), QSize(640, 1136));
  }
}

}  // namespace
