/*
 * Checks, as plain tables without any device, which feed is picked from the user's choice and the
 * sources present, and which words name a choice.
 */
#include <gtest/gtest.h>

#include "backends/sensors/SensorChoice.h"

namespace {

using sensors::PoseFeed;
using sensors::SensorChoice;

TEST(SensorChoiceTest, AutoTakesTheKernelsThenQtsElseTheKeys) {
  // Only Auto moves on to another sensor source. Kernel with just Qt present gives Keys, not Qt,
  // and Keys ignores both sources.
  const struct {
    SensorChoice choice;
    bool kernel;
    bool qt;
    PoseFeed feed;
  } cases[] = {
      {SensorChoice::Auto, true, true, PoseFeed::Kernel},
      {SensorChoice::Auto, false, true, PoseFeed::Qt},
      {SensorChoice::Auto, false, false, PoseFeed::Keys},
      {SensorChoice::Kernel, true, true, PoseFeed::Kernel},
      {SensorChoice::Kernel, false, true, PoseFeed::Keys},
      {SensorChoice::Qt, true, true, PoseFeed::Qt},
      {SensorChoice::Qt, true, false, PoseFeed::Keys},
      {SensorChoice::Keys, true, true, PoseFeed::Keys},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sensors::choosePoseFeed(c.choice, c.kernel, c.qt), c.feed)
        << static_cast<int>(c.choice) << c.kernel << c.qt;
  }
}

TEST(SensorChoiceTest, TheChoicesByName) {
  EXPECT_EQ(sensors::sensorChoiceNamed("auto"), SensorChoice::Auto);
  EXPECT_EQ(sensors::sensorChoiceNamed("iio"), SensorChoice::Kernel);
  EXPECT_EQ(sensors::sensorChoiceNamed("qt"), SensorChoice::Qt);
  EXPECT_EQ(sensors::sensorChoiceNamed("keys"), SensorChoice::Keys);
  // Names match exactly: capitals and a trailing space are refused, and so is "kernel", since that
  // choice is called "iio".
  for (const char* other : {"", "IIO", "kernel", "keys "}) {
    EXPECT_FALSE(sensors::sensorChoiceNamed(other)) << other;
  }
}

}  // namespace
