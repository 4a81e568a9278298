/*
 * Checks the way from sysfs text to a measured vector: strict parsing of a number and of a mount
 * matrix, then finding devices in a temporary tree and reading their channels. The fakes write the
 * attribute files, findIioDevices turns them into channels that carry scale and mount, and
 * readChannel reads the raw files anew. So a test sets up its files before the search, and may
 * change or remove raw files between search and read.
 */
#include <gtest/gtest.h>

#include "backends/sensors/FakeIio.h"
#include "backends/sensors/IioDevice.h"
#include "backends/sensors/MountMatrix.h"
#include "backends/sensors/SysfsAttribute.h"
#include "platform/system/Log.h"
#include "support/TemporaryFolder.h"

namespace {

using sensors::Quantity;
using testing_support::FakeChannel;
using testing_support::FakeIioTree;

// Parsing is all or nothing: "12abc" doesn't count as 12, "1e999" overflows a double, and "nan"
// and "inf" are refused though the C library's number parsers take them.
TEST(SysfsAttributeTest, OnlyAWholeFiniteNumberIsOne) {
  const struct {
    const char* text;
    std::optional<double> number;
  } cases[] = {
      {"-1234", -1234},      {"0.000598", 0.000598}, {"12.500000", 12.5},
      {"", std::nullopt},    {"abc", std::nullopt},  {"12abc", std::nullopt},
      {"nan", std::nullopt}, {"inf", std::nullopt},  {"1e999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(sensors::attributeNumber(c.text), c.number) << c.text;
}

// The text comes without the newline that ends the file, and a missing file has an outcome of its
// own, so it can't be confused with an empty one.
TEST(SysfsAttributeTest, AReadSaysWhetherTheFileWasThere) {
  const testing_support::TemporaryFolder folder;
  std::ofstream(folder.path() / "in_accel_x_raw") << "-517\n";
  const auto read = sensors::readAttribute(folder.path() / "in_accel_x_raw");
  EXPECT_TRUE(read.read());
  EXPECT_EQ(read.text, "-517");
  EXPECT_EQ(sensors::readAttribute(folder.path() / "gone").outcome,
            sensors::AttributeRead::Outcome::Absent);
}

TEST(MountMatrixTest, RotationsAreTakenAsTheKernelAndHwdbWriteThem) {
  const cv::Matx33d swap(0, 1, 0, 1, 0, 0, 0, 0, -1);
  // Seven digits make a row's squared length about 1.00000005 instead of 1, so the check for a
  // rotation has to allow for rounding.
  const double h = 0.7071068;
  const struct {
    const char* text;
    std::optional<cv::Matx33d> matrix;
  } cases[] = {
      {"1, 0, 0; 0, 1, 0; 0, 0, 1", cv::Matx33d::eye()},
      {"0, 1, 0; 1, 0, 0; 0, 0, -1\n", swap},
      {"0,1,0;1,0,0;0,0,-1", swap},
      {"0.7071068, -0.7071068, 0; 0.7071068, 0.7071068, 0; 0, 0, 1",
       cv::Matx33d(h, -h, 0, h, h, 0, 0, 0, 1)},
      // Not nine numbers, not rows, or not a rotation (it would stretch or flatten readings).
      {"", std::nullopt},
      {"1, 0, 0; 0, 1, 0; 0, 0", std::nullopt},
      {"1, 0, 0, 0, 1, 0, 0, 0, 1", std::nullopt},
      {"1, 0, 0; 0, 1, 0; 0, 0, 1; 1", std::nullopt},
      {"x, 0, 0; 0, 1, 0; 0, 0, 1", std::nullopt},
      {"2, 0, 0; 0, 2, 0; 0, 0, 2", std::nullopt},
      {"1, 0, 0; 1, 0, 0; 0, 0, 1", std::nullopt},
      {"nan, 0, 0; 0, 1, 0; 0, 0, 1", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto parsed = sensors::parseMountMatrix(c.text);
    // An assertion that ends the test, because a matrix parsed where none is expected would make
    // the comparison below dereference an empty optional.
    ASSERT_EQ(parsed.has_value(), c.matrix.has_value()) << c.text;
    if (parsed) {
      EXPECT_LT(cv::norm(*parsed - *c.matrix), 1e-9) << c.text;
    }
  }
}

class IioDeviceTest : public ::testing::Test {
 protected:
  // Declared before tree_, which is built from its path. Destruction runs the other way, so the
  // tree clears its devices while the folder is still there.
  testing_support::TemporaryFolder folder_;
  FakeIioTree tree_{folder_.path()};
};

TEST_F(IioDeviceTest, DevicesAreFoundByTheirChannelsInNumberOrder) {
  // Numbers 10 and 2, added in that order, tell numeric order from both the order of adding and
  // the order of text, where "iio:device10" comes before "iio:device2".
  auto magnetometer = tree_.add(10, "af8133j");
  magnetometer.configure({Quantity::MagneticField, 0.0001});
  magnetometer.write("sampling_frequency", "100");
  auto imu = tree_.add(2, "bmi160");
  imu.configure({Quantity::Acceleration, 0.000598});
  imu.configure({Quantity::AngularVelocity, 0.001065});
  // The rate stands only in the accelerometer's own attribute here, while the magnetometer above
  // has one for the whole device; both must end up in samplingFrequency.
  imu.write("in_accel_sampling_frequency", "12.500000");
  // Not sensors of the pose: a light sensor, a trigger, and a device with two axes only.
  tree_.add(1, "stk3310").write("in_illuminance_raw", "40");
  std::filesystem::create_directory(tree_.paths().devices() / "trigger0");
  auto partial = tree_.add(3, "half");
  partial.write("in_accel_x_raw", "0");
  partial.write("in_accel_y_raw", "0");
  // configure() writes scale and mount only; hold() adds the three _raw files of each channel, so
  // it has to run before the search.
  for (auto* device : {&magnetometer, &imu}) device->hold({});

  const auto devices = sensors::findIioDevices(tree_.paths());

  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].label(), "bmi160 (iio:device2)");
  EXPECT_EQ(devices[0].channels.size(), 2u);
  ASSERT_NE(devices[0].channel(Quantity::AngularVelocity), nullptr);
  EXPECT_EQ(devices[0].channel(Quantity::MagneticField), nullptr);
  EXPECT_EQ(devices[0].channel(Quantity::Acceleration)->attributeNames(),
            "in_accel_x_raw in_accel_y_raw in_accel_z_raw");
  EXPECT_DOUBLE_EQ(devices[0].samplingFrequency, 12.5);
  EXPECT_EQ(devices[1].name, "af8133j");
  // Scale is kept for each axis; the single in_magn_scale has to reach the last one too.
  EXPECT_DOUBLE_EQ(devices[1].channel(Quantity::MagneticField)->scale[2], 0.0001);
  EXPECT_DOUBLE_EQ(devices[1].samplingFrequency, 100);
  EXPECT_FALSE(devices[1].refused);
}

TEST_F(IioDeviceTest, AValueIsTheRawPlusOffsetTimesScaleTurnedIntoTheDevicesFrame) {
  auto device = tree_.add(0, "mxc4005");
  device.write("in_accel_x_raw", "100");
  device.write("in_accel_y_raw", "-50");
  device.write("in_accel_z_raw", "7");
  device.write("in_accel_scale", "0.5");
  // An axis's own scale and offset come before the channel's.
  device.write("in_accel_z_scale", "2");
  device.write("in_accel_offset", "10");
  // The chip's x is the device's y, its y the device's -x.
  device.write("mount_matrix", "0, -1, 0; 1, 0, 0; 0, 0, 1");

  // The offset is added before scaling: x is (100 + 10) * 0.5 = 55, y is (-50 + 10) * 0.5 = -20,
  // and z, with its own scale, (7 + 10) * 2 = 34. The matrix's first row then gives -1 * -20 = 20,
  // its second 55, its third 34.
  const auto devices = sensors::findIioDevices(tree_.paths());
  ASSERT_EQ(devices.size(), 1u);
  const auto& channel = *devices[0].channel(Quantity::Acceleration);
  EXPECT_EQ(channel.mountFrom, "mount_matrix");
  const auto read = sensors::readChannel(channel);
  ASSERT_TRUE(read.value);
  // The chip reads (55, -20, 34).
  EXPECT_LT(cv::norm(*read.value - cv::Vec3d(20, 55, 34)), 1e-9);
}

TEST_F(IioDeviceTest, TheMountMatrixComesFromHwdbThenTheChannelThenTheDevice) {
  const struct {
    const char* udevData;  // udev's database, where hwdb's properties are
    const char* uevent;
    const char* channelMatrix;
    const char* deviceMatrix;
    const char* from;
    cv::Matx33d mount;
  } cases[] = {
      {"", "", "", "", "", cv::Matx33d::eye()},
      {"", "", "", "0, 1, 0; 1, 0, 0; 0, 0, -1", "mount_matrix",
       cv::Matx33d(0, 1, 0, 1, 0, 0, 0, 0, -1)},
      {"", "", "-1, 0, 0; 0, -1, 0; 0, 0, 1", "0, 1, 0; 1, 0, 0; 0, 0, -1", "in_accel_mount_matrix",
       cv::Matx33d(-1, 0, 0, 0, -1, 0, 0, 0, 1)},
      {"E:ID_PATH=platform\nE:ACCEL_MOUNT_MATRIX=0, -1, 0; -1, 0, 0; 0, 0, -1\n", "",
       "-1, 0, 0; 0, -1, 0; 0, 0, 1", "", "ACCEL_MOUNT_MATRIX",
       cv::Matx33d(0, -1, 0, -1, 0, 0, 0, 0, -1)},
      // Where udev's database is not there (umockdev), the property is in the uevent file.
      {"", "DEVTYPE=iio_device\nACCEL_MOUNT_MATRIX=0, 1, 0; -1, 0, 0; 0, 0, 1", "", "",
       "ACCEL_MOUNT_MATRIX", cv::Matx33d(0, 1, 0, -1, 0, 0, 0, 0, 1)},
      // A matrix that is no rotation is passed over, and told.
      {"E:ACCEL_MOUNT_MATRIX=2, 0, 0; 0, 2, 0; 0, 0, 2\n", "", "", "0, 1, 0; 1, 0, 0; 0, 0, -1",
       "mount_matrix", cv::Matx33d(0, 1, 0, 1, 0, 0, 0, 0, -1)},
  };
  int number = 0;
  // Each case becomes a device numbered by its place in the table, so one search covers them all
  // and devices[i] belongs to cases[i].
  for (const auto& c : cases) {
    auto device = tree_.add(number, "chip" + std::to_string(number));
    device.configure({Quantity::Acceleration, 0.01});
    // configure() has written an identity matrix; left there, it would give the cases without a
    // device matrix a source they must not have.
    device.remove("mount_matrix");
    device.hold({});
    // An empty entry means that the source isn't written at all, not that it is there and blank.
    if (*c.udevData) tree_.setUdevData(number, c.udevData);
    if (*c.uevent) device.write("uevent", c.uevent);
    if (*c.channelMatrix) device.write("in_accel_mount_matrix", c.channelMatrix);
    if (*c.deviceMatrix) device.write("mount_matrix", c.deviceMatrix);
    ++number;
  }
  // Capturing starts before the search, since that is when a refused matrix is logged. Only the
  // last case has one, hence the single line expected below.
  const platform::LogCapture log;
  const auto devices = sensors::findIioDevices(tree_.paths());
  ASSERT_EQ(devices.size(), std::size(cases));
  for (std::size_t i = 0; i < devices.size(); ++i) {
    const auto& channel = *devices[i].channel(Quantity::Acceleration);
    EXPECT_EQ(channel.mountFrom, cases[i].from) << i;
    EXPECT_LT(cv::norm(channel.mount - cases[i].mount), 1e-9) << i;
  }
  ASSERT_EQ(log.systemLines().size(), 1u);
  EXPECT_NE(log.systemLines()[0].find("ACCEL_MOUNT_MATRIX '2, 0, 0; 0, 2, 0; 0, 0, 2' is no "
                                      "rotation, ignored"),
            std::string::npos);
}

TEST_F(IioDeviceTest, ReadingsThatAreNoMeasureAreRefusedWithWhatTheyHeld) {
  auto device = tree_.add(0, "ak09911");
  device.configure({Quantity::MagneticField, 0.006});
  device.hold({});
  // Copied out of the list, which is a temporary and gone after this statement.
  const auto channel = *sensors::findIioDevices(tree_.paths())[0].channel(Quantity::MagneticField);
  const struct {
    const char* y;
    bool taken;
  } cases[] = {
      {"80", true},
      {"-80", true},
      {"abc", false},
      {"", false},
      // 60 000 gauss: no magnetometer reads that, whatever it says.
      {"10000000", false},
      {"1e300", false},
  };
  // Only y changes; x and z keep the good steps from hold(), so the file named in a refusal must
  // be y's. At 0.006 gauss a step, 80 gives 0.48 gauss and is taken, while 1e300 is still a finite
  // number after scaling and has to fail on range.
  for (const auto& c : cases) {
    device.write("in_magn_y_raw", c.y);
    const auto read = sensors::readChannel(channel);
    EXPECT_EQ(read.value.has_value(), c.taken) << c.y;
    if (c.taken) continue;
    // The file was there and was read, which tells a bad reading from a device that has gone.
    EXPECT_EQ(read.outcome, sensors::AttributeRead::Outcome::Read);
    EXPECT_EQ(read.file.filename(), "in_magn_y_raw");
    EXPECT_EQ(read.text, c.y);
  }
}

TEST_F(IioDeviceTest, ADeviceThatWentAwayIsAbsent) {
  auto device = tree_.add(0, "mxc4005");
  device.configure({Quantity::Acceleration, 0.01});
  device.hold({});
  const auto channel = *sensors::findIioDevices(tree_.paths())[0].channel(Quantity::Acceleration);
  // The channel found earlier still names the removed files, as it would for a reader that is
  // running when the chip goes.
  tree_.unplug(device);
  const auto read = sensors::readChannel(channel);
  EXPECT_FALSE(read.value);
  EXPECT_EQ(read.outcome, sensors::AttributeRead::Outcome::Absent);
  EXPECT_TRUE(sensors::findIioDevices(tree_.paths()).empty());
}

// A missing sys folder gives an empty list, not the exception that
// std::filesystem::directory_iterator throws by default.
TEST_F(IioDeviceTest, NoTreeMeansNoDevices) {
  EXPECT_TRUE(sensors::findIioDevices({folder_.path() / "nothing", folder_.path()}).empty());
}

}  // namespace
