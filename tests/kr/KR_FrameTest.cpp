/*
 * Checks that a frame keeps its own pixels and time, how its pixels are addressed and turned into
 * an image, and what the timing statistics print. The clock is simulated, so times can be compared
 * exactly. The statistics are static and outlive each frame and test, so the fixture clears them
 * on the way out.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "kr/capture/KR_Frame.h"
#include "platform/system/Log.h"
#include "support/SimulatedTime.h"

namespace {

class KR_FrameTest : public testing_support::SimulatedTimeTest {
 protected:
  // Without this, times added by one test would count in the next one run in the same process.
  ~KR_FrameTest() override { KR_Frame::cleanStats(); }
};

TEST_F(KR_FrameTest, KeepsItsOwnCopyAndTheClockTimeOfItsMaking) {
  runFor(2.5);
  cv::Mat_<cv::Vec4b> picture(3, 5, cv::Vec4b(1, 2, 3, 4));
  KR_Frame frame(picture);
  // Copying a cv::Mat shares its pixels, so this write would show up in the frame unless the
  // constructor had made a deep copy.
  picture(1, 4) = cv::Vec4b(9, 9, 9, 9);

  EXPECT_EQ(frame.getTime(), 2.5);
  // Mat_ takes rows before columns: (3, 5) is a picture 5 wide and 3 high.
  EXPECT_EQ(frame.getWidth(), 5u);
  EXPECT_EQ(frame.getHeight(), 3u);
  EXPECT_EQ(frame.getPixelForX(1, 4), 1);
  EXPECT_TRUE(frame.getRGB()->isContinuous());
  frame.setTime(7.25);
  EXPECT_EQ(frame.getTime(), 7.25);
}

TEST_F(KR_FrameTest, PixelAccessTakesTheRowFirstAndTheFirstChannelAsASignedByte) {
  cv::Mat_<cv::Vec4b> picture(2, 3, cv::Vec4b(0, 0, 0, 0));
  picture(1, 2) = cv::Vec4b(200, 7, 7, 7);
  KR_Frame frame(picture, 0);
  // The byte 200 read as signed is 200 - 256 = -56; writing -1 below stores 255 in the same way.
  EXPECT_EQ(frame.getPixelForX(1, 2), static_cast<std::int8_t>(200));
  frame.setPixelForX(0, 1, -1);
  EXPECT_EQ((*frame.getRGB())(0, 1)[0], 255);
}

TEST_F(KR_FrameTest, ImageIsTheOpaquePictureRedFirst) {
  cv::Mat_<cv::Vec4b> picture(2, 2, cv::Vec4b(250, 10, 20, 0));
  const platform::Image image = KR_Frame(picture, 0).getAsUIImage();
  ASSERT_EQ(image.pixels().type(), CV_8UC4);
  EXPECT_EQ(image.pixels().size(), cv::Size(2, 2));
  // The colours keep their order, while the alpha of 0 is replaced by 255.
  EXPECT_EQ(image.pixels().at<cv::Vec4b>(1, 1), cv::Vec4b(250, 10, 20, 255));
}

TEST_F(KR_FrameTest, StatisticsLinePrintsCountSumMeanAndRate) {
  platform::LogCapture log;
  // The arguments are the sum, the count and the label. The mean, 2.0 / 4 = 0.5, is also returned,
  // and the rate is 4 / 2.0 = 2.
  EXPECT_EQ(KR_Frame::displayStatWithSum(2.0, 4, "Algo"), 0.5);
  EXPECT_EQ(log.stdoutText(),
            "\nAlgo, 4 images en 2.000000s : soit une moyenne de 0.500000s : 2.000000/s");
}

TEST_F(KR_FrameTest, DisplayStatPrintsEachAccumulatorThenSubtotalAndTotal) {
  KR_Frame::addProcessTime(0.25);
  KR_Frame::addProcessTime(0.75);
  KR_Frame::addProcessTimeAlgo(0.5);
  KR_Frame::addProcessTimeAffichage(0.5);
  platform::LogCapture log;
  KR_Frame::displayStat();
  // The subtotal adds the means, not the sums: 0.5 + 0.5 = 1.0. The total adds the third mean,
  // giving 1.5, and its rate is 1 / 1.5 = 0.666667.
  EXPECT_EQ(log.stdoutText(),
            "\nRecuperation, 2 images en 1.000000s : soit une moyenne de 0.500000s : 2.000000/s"
            "\nAlgo, 1 images en 0.500000s : soit une moyenne de 0.500000s : 2.000000/s"
            "\nsous-total de 1.000000s : 1.000000/s\n"
            "\nAffichage, 1 images en 0.500000s : soit une moyenne de 0.500000s : 2.000000/s"
            "\nTotal de 1.500000s : 0.666667/s\n");
}

TEST_F(KR_FrameTest, AfterCleanStatsEveryMeanAndRateIsNotANumber) {
  KR_Frame::addProcessTimeAlgo(3.0);
  KR_Frame::cleanStats();
  EXPECT_FALSE(KR_Frame::allStatsFed());
  platform::LogCapture log;
  KR_Frame::displayStat();
  // Some C libraries print a NaN with a minus sign, so the sign is optional.
  const std::string nan = "-?nan";
  const std::regex expected("\nRecuperation, 0 images en 0.000000s : soit une moyenne de " + nan +
                            "s : " + nan +
                            "/s"
                            "\nAlgo, 0 images en 0.000000s : soit une moyenne de " +
                            nan + "s : " + nan +
                            "/s"
                            "\nsous-total de " +
                            nan + "s : " + nan +
                            "/s\n"
                            "\nAffichage, 0 images en 0.000000s : soit une moyenne de " +
                            nan + "s : " + nan +
                            "/s"
                            "\nTotal de " +
                            nan + "s : " + nan + "/s\n");
  EXPECT_TRUE(std::regex_match(log.stdoutText(), expected)) << log.stdoutText();
}

// What --frame-stats asks before printing: every accumulator fed, so that no mean is 0/0.
TEST_F(KR_FrameTest, TheStatisticsAreAllFedOnceEachAccumulatorHasAFrame) {
  EXPECT_FALSE(KR_Frame::allStatsFed());
  KR_Frame::addProcessTime(0.01);
  KR_Frame::addProcessTimeAffichage(0.02);
  EXPECT_FALSE(KR_Frame::allStatsFed());
  // A time of zero still counts as a frame: being fed depends on the count, not on the sum.
  KR_Frame::addProcessTimeAlgo(0.0);
  EXPECT_TRUE(KR_Frame::allStatsFed());
  KR_Frame::cleanStats();
  EXPECT_FALSE(KR_Frame::allStatsFed());
}

}  // namespace
