/*
 * Checks how an Image places its pixels on a plane, turns them into RGBA frames and loads them
 * from files. The plane test works in memory; the file tests write to a folder of their own and
 * read back. A failed load is an optional without a value, so success is asserted before pixels
 * are read.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>

#include "platform/imaging/Image.h"

namespace {

namespace fs = std::filesystem;
using platform::Image;

TEST(ImageTest, APictureOnThePlaneConvertsToAFrameOfRGBA) {
  cv::Mat gray(2, 3, CV_8UC1, cv::Scalar(200));
  gray.at<uchar>(1, 2) = 7;
  // The picture covers x from -1 to 1 and y from 3 to 4, so its pixel in row 1, column 2 lands at
  // frame(4, 1).
  const Image image(gray, {-1, 3});
  EXPECT_EQ(image.extent(), cv::Rect(-1, 3, 3, 2));
  EXPECT_FALSE(image.empty());
  EXPECT_TRUE(Image().empty());

  const cv::Mat_<cv::Vec4b> frame = image.toRGBA(cv::Size(4, 5));
  ASSERT_EQ(frame.size(), cv::Size(4, 5));
  EXPECT_EQ(frame(3, 0), cv::Vec4b(200, 200, 200, 255));
  EXPECT_EQ(frame(4, 1), cv::Vec4b(7, 7, 7, 255));
  EXPECT_EQ(frame(4, 2), cv::Vec4b(0, 0, 0, 0)) << "beyond the extent";
  EXPECT_EQ(frame(0, 0), cv::Vec4b(0, 0, 0, 0));
  EXPECT_EQ(cv::countNonZero(frame.reshape(1)), 2 * 2 * 4) << "the column at x = -1 is cut off";

  const Image colour(cv::Mat(1, 1, CV_8UC4, cv::Scalar(1, 2, 3, 4)), {2, 2});
  // The result's origin is the rectangle's corner, so plane point (2, 2) is read at (0, 0).
  EXPECT_EQ(colour.toRGBA(cv::Rect(2, 2, 1, 1))(0, 0), cv::Vec4b(1, 2, 3, 4));
}

class ImageFileTest : public ::testing::Test {
 protected:
  // The process id in the name keeps test processes running side by side out of each other's
  // folder.
  ImageFileTest() : dir_(fs::temp_directory_path() / ("image-test-" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
  }
  ~ImageFileTest() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(ImageFileTest, FilesLoadAsGrayOrPremultipliedRGBA) {
  cv::Mat gray(4, 6, CV_8UC1, cv::Scalar(90));
  ASSERT_TRUE(cv::imwrite((dir_ / "g.bmp").string(), gray));
  const auto g = Image::fromFile(dir_ / "g.bmp");
  ASSERT_TRUE(g.has_value());
  EXPECT_TRUE(g->isGray());
  EXPECT_EQ(g->extent(), cv::Rect(0, 0, 6, 4));
  EXPECT_EQ(g->pixels().at<uchar>(2, 3), 90);

  // BGRA on disk: pure red at half coverage.
  cv::Mat bgra(1, 2, CV_8UC4, cv::Scalar(0, 0, 255, 128));
  ASSERT_TRUE(cv::imwrite((dir_ / "c.png").string(), bgra));
  const auto c = Image::fromFile(dir_ / "c.png");
  ASSERT_TRUE(c.has_value());
  ASSERT_FALSE(c->isGray());
  const auto px = c->pixels().at<cv::Vec4b>(0, 1);
  // Premultiplying turns red 255 at alpha 128 into 255 x 128 / 255 = 128, now in channel 0.
  EXPECT_NEAR(px[0], 128, 1);
  EXPECT_EQ(px[1], 0);
  EXPECT_EQ(px[3], 128);
}

TEST_F(ImageFileTest, MissingOrCorruptFilesGiveNothing) {
  EXPECT_FALSE(Image::fromFile(dir_ / "none.png").has_value());
  std::ofstream(dir_ / "broken.bmp") << "BM not really a bitmap";
  EXPECT_FALSE(Image::fromFile(dir_ / "broken.bmp").has_value());
  EXPECT_FALSE(Image::fromFile(dir_).has_value());
}

}  // namespace
