#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/imaging/Image.h"
#include "platform/sharing/FolderPhotoAlbum.h"
#include "support/SimulatedTime.h"

namespace {

namespace fs = std::filesystem;

class FolderPhotoAlbumTest : public testing_support::SimulatedTimeTest {
 protected:
  ~FolderPhotoAlbumTest() override { fs::remove_all(folder_); }

  const fs::path folder_ = fs::temp_directory_path() / ("album-test-" + std::to_string(::getpid()));
};

// The picture as shown: red, green and blue all different, so a swap shows.
cv::Mat shownPixels() {
  cv::Mat rgba(24, 32, CV_8UC4);
  for (int y = 0; y < rgba.rows; ++y) {
    for (int x = 0; x < rgba.cols; ++x)
      rgba.at<cv::Vec4b>(y, x) = {200, static_cast<uchar>(4 * x), 30, 255};
  }
  return rgba;
}

// A PNG read back as RGBA, the picture's own order.
cv::Mat decodedRGBA(const cv::Mat& bgra) {
  cv::Mat rgba;
  cv::cvtColor(bgra, rgba, cv::COLOR_BGRA2RGBA);
  return rgba;
}

TEST_F(FolderPhotoAlbumTest, SavingAndCopyingAgainAndAgainKeepThePictureAndItsColours) {
  const cv::Mat shown = shownPixels();
  const platform::Image picture(shown.clone());
  platform::FolderPhotoAlbum album(folder_);
  std::vector<std::optional<std::string>> outcomes;
  for (int i = 0; i < 3; ++i) {
    album.saveImage(picture,
                    [&](const std::optional<std::string>& error) { outcomes.push_back(error); });
  }
  runFor(0.1);
  ASSERT_EQ(outcomes, std::vector<std::optional<std::string>>(3));
  const auto copied = platform::FolderPhotoAlbum::encodePNG(picture);
  ASSERT_TRUE(copied);

  std::vector<cv::Mat> written;
  for (const char* name : {"Umbrascope_0001.png", "Umbrascope_0002.png", "Umbrascope_0003.png"}) {
    written.push_back(cv::imread((folder_ / name).string(), cv::IMREAD_UNCHANGED));
  }
  written.push_back(
      cv::imdecode(std::vector<uchar>(copied->begin(), copied->end()), cv::IMREAD_UNCHANGED));
  for (std::size_t i = 0; i < written.size(); ++i) {
    ASSERT_EQ(written[i].type(), CV_8UC4) << i;
    EXPECT_EQ(cv::norm(decodedRGBA(written[i]), shown, cv::NORM_INF), 0) << "picture " << i;
  }
  EXPECT_EQ(cv::norm(picture.pixels(), shown, cv::NORM_INF), 0) << "the shown picture changed";
}

// Saved pictures are like any other file of the user's: readable as the umask allows, each
// under a name of its own even when another instance took the next one, and nothing else left.
TEST_F(FolderPhotoAlbumTest, PicturesTakeFreeNamesAndTheModeOfTheUsersFiles) {
  fs::create_directories(folder_);
  std::ofstream(folder_ / "Umbrascope_0002.png") << "another instance's picture";
  const mode_t mask = ::umask(022);
  platform::FolderPhotoAlbum album(folder_);
  const platform::Image picture(shownPixels());
  for (int i = 0; i < 2; ++i) album.saveImage(picture, nullptr);
  runFor(0.1);
  ::umask(mask);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Umbrascope_0001.png", "Umbrascope_0002.png",
                                             "Umbrascope_0003.png"}));
  EXPECT_EQ(fs::status(folder_ / "Umbrascope_0003.png").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
  std::ifstream kept(folder_ / "Umbrascope_0002.png");
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "another instance's picture");
}

}  // namespace
