#include <gtest/gtest.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/SVApplication.h"
#include "backends/qt/QtTestApplication.h"
#include "backends/qt/drawing/SnapshotFiles.h"
#include "backends/qt/window/DesktopWindow.h"
#include "platform/exec/Random.h"
#include "support/SimulatedTime.h"

namespace {

namespace fs = std::filesystem;

class SnapshotFilesTest : public testing_support::SimulatedTimeTest {
 protected:
  SnapshotFilesTest()
      : folder_(fs::temp_directory_path() / ("snapshots-" + std::to_string(getpid()))) {
    testing_support::ensureQtApplication();
    fs::create_directories(folder_);
  }
  ~SnapshotFilesTest() override { fs::remove_all(folder_); }

  fs::path folder_;
};

// Each file holds the picture drawn, pixel for pixel. More pictures than the writer lets
// wait, so the run is held back while files are written; one goes where no file can be made.
// Each is told, in order.
TEST_F(SnapshotFilesTest, EveryQueuedPictureIsOnDiskAfterFinishAndEachOutcomeIsTold) {
  platform::Random::seed(1);
  SVApplication app;
  app.launch();
  std::ofstream(folder_ / "plain-file") << "not a folder";
  qtbackend::SnapshotFiles snapshots;
  constexpr int kPictures = 20;
  std::vector<std::optional<std::string>> told;  // only the writer's thread adds to it
  const auto tell = [&told](const std::optional<std::string>& error) { told.push_back(error); };
  std::vector<QImage> drawn;
  for (int i = 0; i < kPictures; ++i) {
    runFor(0.25);
    drawn.push_back(qtbackend::renderWindow(*app.window(), now(), 2.0));
    snapshots.write(drawn.back(), folder_ / (std::to_string(i) + ".png"), tell);
  }
  snapshots.write(qtbackend::renderWindow(*app.window(), now(), 2.0),
                  folder_ / "plain-file" / "lost.png", tell);
  snapshots.finish();
  ASSERT_EQ(told.size(), kPictures + 1u);
  EXPECT_EQ(std::count(told.begin(), told.end(), std::nullopt), kPictures);
  ASSERT_TRUE(told.back());
  EXPECT_NE(told.back()->find("lost.png"), std::string::npos);
  for (int i = 0; i < kPictures; ++i) {
    const QImage written(QString::fromStdString((folder_ / (std::to_string(i) + ".png")).string()));
    ASSERT_FALSE(written.isNull()) << i;
    EXPECT_EQ(written.size(), QSize(640, 1136));
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), drawn[i]) << i;
  }
  // Written whole under their names: no temporary file is left beside them.
  for (const auto& entry : fs::directory_iterator(folder_)) {
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
  }
}

}  // namespace
