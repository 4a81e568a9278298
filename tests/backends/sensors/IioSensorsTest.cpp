#include <gtest/gtest.h>

#include "backends/sensors/FakeIio.h"
#include "backends/sensors/IioSensors.h"
#include "backends/sensors/SensorRig.h"
#include "platform/system/Log.h"
#include "support/TemporaryFolder.h"

namespace {

using sensors::Quantity;
using testing_support::Attitude;
using testing_support::FakeChannel;
using testing_support::FakeIioDevice;
using testing_support::FakeIioTree;

// A phone's iron, as a magnetometer beside the battery and the speaker sees it.
const cv::Vec3d kHardIron(0.9, -0.35, 0.6);
const cv::Vec3d kSoftIron(1.08, 0.95, 1.0);

// Where the faked kernel's devices are read: in a folder of the test's own, or at /sys in
// umockdev's testbed (the program under test then opens the real paths).
enum class Bed { TemporaryFolder, Umockdev };

class IioSensorsTest : public ::testing::TestWithParam<Bed> {
 protected:
  static std::unique_ptr<FakeIioTree> makeTree(const std::filesystem::path& folder) {
    if (GetParam() == Bed::TemporaryFolder) return std::make_unique<FakeIioTree>(folder);
    const char* testbed = std::getenv("UMOCKDEV_DIR");
    if (!testbed) ADD_FAILURE() << "not under umockdev-run";
    return std::make_unique<FakeIioTree>(testbed ? testbed : folder, sensors::IioPaths{});
  }

  // A phone: an accelerometer and a magnetometer, separate chips, each soldered its own way.
  void makePhone(const cv::Matx33d& accelerometerMount, const cv::Matx33d& magnetometerMount,
                 cv::Vec3d hardIron = {0, 0, 0}) {
    accelerometer_ = tree_.add(0, "mxc4005");
    accelerometer_->configure({Quantity::Acceleration, 0.000598, 0, accelerometerMount});
    accelerometer_->write("sampling_frequency", "12.5");
    magnetometer_ = tree_.add(1, "af8133j");
    magnetometer_->configure(
        {Quantity::MagneticField, 0.0001, 0, magnetometerMount, hardIron, kSoftIron});
    magnetometer_->write("sampling_frequency", "25");
    accelerometer_->hold({});
    magnetometer_->hold({});
    rig_.setDevices({&*accelerometer_, &*magnetometer_});
  }

  // A convertible's sensor hub: accelerometers in both halves, a gyroscope and a magnetometer,
  // the screen's accelerometer corrected by systemd's hwdb.
  void makeTwoInOne() {
    auto base = tree_.add(0, "accel_3d");
    base.configure({Quantity::Acceleration, 0.01});
    base.write("uevent", "ACCEL_LOCATION=base");
    accelerometer_ = tree_.add(1, "accel_3d");
    const cv::Matx33d flipped(-1, 0, 0, 0, -1, 0, 0, 0, 1);
    // umockdev has udev's properties in the uevent file, as hwdb's matrix is here.
    accelerometer_->configure({Quantity::Acceleration, 0.01, 0, flipped}, true);
    accelerometer_->remove("mount_matrix");
    gyroscope_ = tree_.add(2, "gyro_3d");
    gyroscope_->configure({Quantity::AngularVelocity, 0.0001});
    magnetometer_ = tree_.add(3, "magn_3d");
    magnetometer_->configure({Quantity::MagneticField, 0.001, 0, cv::Matx33d::eye(), kHardIron});
    // The hub's own tilt-compensated compass, the top edge's, is no channel of ours.
    magnetometer_->write("in_rot_from_north_magnetic_tilt_comp_raw", "1234");
    for (auto* device : {&base, &*accelerometer_, &*gyroscope_, &*magnetometer_}) {
      device->write("sampling_frequency", "50");
      device->hold({});
    }
    rig_.setDevices({&*accelerometer_, &*gyroscope_, &*magnetometer_});
  }

  testing_support::TemporaryFolder folder_;
  std::unique_ptr<FakeIioTree> treeHeld_ = makeTree(folder_.path());
  FakeIioTree& tree_ = *treeHeld_;
  testing_support::SensorRig rig_;
  std::optional<FakeIioDevice> accelerometer_;
  std::optional<FakeIioDevice> magnetometer_;
  std::optional<FakeIioDevice> gyroscope_;
};

TEST_P(IioSensorsTest, APhoneGivesTheTruthInEveryMountOnceCalibrated) {
  const auto mounts = testing_support::squareMounts();
  ASSERT_EQ(mounts.size(), 24u);
  for (std::size_t i = 0; i < mounts.size(); ++i) {
    tree_.clear();
    makePhone(mounts[i], mounts[(i + 7) % mounts.size()], kHardIron);
    ASSERT_TRUE(rig_.open(tree_.paths()));
    // Once turned, the calibration is kept: the next mounts start calibrated.
    if (i == 0) rig_.calibrate();
    EXPECT_LT(rig_.feed().calibration().accuracy(), 5);
    rig_.expectKnownPoses(false, "mount " + testing_support::mountText(mounts[i]));
  }
}

TEST_P(IioSensorsTest, ATwoInOnesGyroscopeTurnsTheHeadingWithTheDevice) {
  makeTwoInOne();
  ASSERT_TRUE(rig_.open(tree_.paths()));
  const auto drivers = rig_.feed().drivers();
  EXPECT_EQ(drivers.gravity, "the kernel's accelerometer accel_3d (iio:device1)");
  EXPECT_EQ(drivers.heading,
            "the kernel's magnetometer magn_3d (iio:device3) with the gyroscope gyro_3d "
            "(iio:device2)");
  rig_.calibrate();
  rig_.expectKnownPoses(true, "2-in-1");
  // In the middle of a quick turn the heading keeps up.
  rig_.turnTo({0, 10, 0}, 1);
  rig_.hold({0, 10, 0}, 1);
  rig_.turnTo({60, 10, 0}, 0.25);
  EXPECT_LT(rig_.headingError({60, 10, 0}), 1);
}

TEST_P(IioSensorsTest, TurningTheDeviceTakesTheIronOutAndTheCalibrationIsKept) {
  makePhone(cv::Matx33d::eye(), cv::Matx33d::eye(), kHardIron);
  ASSERT_TRUE(rig_.open(tree_.paths()));
  double worst = 0;
  for (const auto& truth : testing_support::SensorRig::knownPoses()) {
    rig_.hold(truth, 1);
    worst = std::max(worst, rig_.headingError(truth));
  }
  EXPECT_GT(worst, 20) << "the iron turns the uncalibrated heading";
  EXPECT_GT(rig_.feed().calibration().accuracy(), 15);

  rig_.calibrate();
  rig_.expectKnownPoses(false, "calibrated");
  const double accuracy = rig_.feed().calibration().accuracy();
  EXPECT_LT(accuracy, 5);
  // Written by the chip's name; a feed started afresh is calibrated from the first reading.
  ASSERT_TRUE(rig_.defaults().stringForKey("MagnetometerCalibration.af8133j"));
  ASSERT_TRUE(rig_.open(tree_.paths()));
  EXPECT_NEAR(rig_.feed().calibration().accuracy(), accuracy, 1);
  rig_.hold({200, 10, 0}, 0.1);
  EXPECT_LT(rig_.headingError({200, 10, 0}), 2);
}

TEST_P(IioSensorsTest, AFigureEightIsWantedUntilCalibratedAndWhileTheFieldIsDisturbed) {
  makePhone(cv::Matx33d::eye(), cv::Matx33d::eye(), kHardIron);
  ASSERT_TRUE(rig_.open(tree_.paths()));
  const auto wanted = [] { return platform::DevicePose::current()->headingCalibrationNeeded(); };
  rig_.hold({30, 10, 0}, 1);
  EXPECT_TRUE(wanted()) << "not turned yet";
  for (const auto& truth : testing_support::turnedRoundUpright()) rig_.hold(truth, 0.05);
  EXPECT_TRUE(wanted()) << "turned about one axis only";
  rig_.calibrate();
  rig_.hold({30, 10, 0}, 1);
  EXPECT_FALSE(wanted());
  // A magnet near the device, then taken away.
  rig_.hold({30, 10, 0}, 0.5, {0.48 * 1.6, 64});
  EXPECT_TRUE(wanted());
  rig_.hold({30, 10, 0}, 0.5);
  EXPECT_FALSE(wanted());
  // A steel table bends the field's dip.
  rig_.hold({30, 10, 0}, 0.5, {0.48, 40});
  EXPECT_TRUE(wanted());
  rig_.hold({30, 10, 0}, 0.5);
  EXPECT_FALSE(wanted());
  // Without the magnetometer there is no heading of its own to doubt.
  rig_.hold({30, 10, 0}, 0.5, {0.48, 40});
  tree_.unplug(*magnetometer_);
  rig_.setDevices({&*accelerometer_});
  rig_.hold({30, 10, 0}, 0.5);
  EXPECT_FALSE(wanted());
}

TEST_P(IioSensorsTest, ASensorThatGoesIsToldOnceAndTheKeysTakeOver) {
  makePhone(cv::Matx33d::eye(), cv::Matx33d::eye());
  ASSERT_TRUE(rig_.open(tree_.paths()));
  rig_.calibrate();
  rig_.hold({90, 0, 0}, 1);
  const platform::LogCapture log;
  tree_.unplug(*accelerometer_);
  rig_.setDevices({&*magnetometer_});
  rig_.hold({90, 0, 0}, 0.5);
  EXPECT_EQ(rig_.feed().drivers().gravity, "");
  EXPECT_NE(rig_.feed().drivers().heading, "");
  ASSERT_EQ(log.systemLines().size(), 1u);
  EXPECT_NE(log.systemLines()[0].find("the kernel's accelerometer mxc4005 (iio:device0) went "
                                      "away"),
            std::string::npos);
  // The keys tilt the device now; the magnetometer reads the field at their tilt.
  platform::DevicePose::current()->setGravity(0, -0.9, 0.3);
  rig_.hold({90, 0, 0}, 0.5);
  EXPECT_NEAR(rig_.pose().gravity.z, 0.3 / std::hypot(0.9, 0.3), 1e-9);
  // And when the magnetometer goes too, the keys turn it.
  tree_.unplug(*magnetometer_);
  rig_.setDevices({});
  rig_.hold({90, 0, 0}, 0.5);
  platform::DevicePose::current()->setHeading(33);
  rig_.hold({90, 0, 0}, 0.5);
  EXPECT_EQ(rig_.pose().heading, 33);
  EXPECT_EQ(rig_.feed().drivers().line(),
            "sensors: no compass or accelerometer, the arrow keys and the mouse turn and tilt "
            "the device");
  EXPECT_EQ(log.systemLines().size(), 2u);
}

TEST_P(IioSensorsTest, ReadingsThatAreNoMeasureLeaveThePoseAndTheCalibration) {
  makePhone(cv::Matx33d::eye(), cv::Matx33d::eye());
  ASSERT_TRUE(rig_.open(tree_.paths()));
  rig_.calibrate();
  rig_.hold({200, 10, 0}, 1);
  const auto calibration = rig_.feed().calibration();
  const platform::LogCapture log;
  const struct {
    const char* raw;  // empty: a good reading, which ends a run of refused ones
    bool told;        // the first of a run of refused readings is told
  } cases[] = {
      {"abc", true},         {"abc", false},   {" ", false},   {nullptr, false},
      {"99999999999", true}, {"1e300", false}, {"inf", false},
  };
  for (const auto& c : cases) {
    if (!c.raw) {
      rig_.hold({200, 10, 0}, 0.1);
      continue;
    }
    const std::size_t lines = log.systemLines().size();
    const auto before = rig_.pose();
    magnetometer_->write("in_magn_x_raw", c.raw);
    accelerometer_->write("in_accel_z_raw", c.raw);
    rig_.executor().runFor(0.1);
    rig_.feed().poll();
    EXPECT_EQ(log.systemLines().size(), lines + (c.told ? 2 : 0)) << c.raw;
    EXPECT_EQ(rig_.pose(), before) << c.raw;
  }
  const auto lines = log.systemLines();
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& line) {
                           return line.find(
                                      "the kernel's magnetometer af8133j (iio:device1) gave "
                                      "a reading that is not a number or out of range "
                                      "(") != std::string::npos &&
                                  line.find("in_magn_x_raw: 'abc'), ignored") != std::string::npos;
                         }),
            lines.end());
  EXPECT_EQ(rig_.feed().calibration().offset(), calibration.offset());
  EXPECT_EQ(rig_.feed().calibration().scale(), calibration.scale());
  EXPECT_NE(rig_.feed().drivers().heading, "");
  EXPECT_NE(rig_.feed().drivers().gravity, "");
}

TEST_P(IioSensorsTest, WithoutAnAccelerometerOrMagnetometerThereIsNoFeed) {
  EXPECT_FALSE(rig_.open(tree_.paths()));
  tree_.add(0, "stk3310").write("in_illuminance_raw", "40");
  auto gyroscope = tree_.add(1, "gyro_3d");
  gyroscope.configure({Quantity::AngularVelocity, 0.0001});
  gyroscope.hold({});
  EXPECT_FALSE(rig_.open(tree_.paths()));
}

TEST_P(IioSensorsTest, PollsComeAtTheDevicesRateOnlyWhileActive) {
  makePhone(cv::Matx33d::eye(), cv::Matx33d::eye());
  ASSERT_TRUE(rig_.open(tree_.paths()));
  // The faster of the two.
  EXPECT_DOUBLE_EQ(rig_.feed().interval(), 1.0 / 25);
  rig_.feed().setActive(true);
  rig_.executor().runFor(1);
  EXPECT_LT(rig_.gravityError({0, 0, 0}), 0.5);
  // Minimised: the device turns and nothing is read.
  rig_.feed().setActive(false);
  accelerometer_->hold({0, 30, 0});
  rig_.executor().runFor(5);
  EXPECT_LT(rig_.gravityError({0, 0, 0}), 0.5);
  rig_.feed().setActive(true);
  rig_.executor().runFor(1);
  EXPECT_LT(rig_.gravityError({0, 30, 0}), 0.5);
  rig_.feed().setActive(false);
}

#ifdef UMBRASCOPE_UNDER_UMOCKDEV
INSTANTIATE_TEST_SUITE_P(Umockdev, IioSensorsTest, ::testing::Values(Bed::Umockdev));
#else
INSTANTIATE_TEST_SUITE_P(TemporaryFolder, IioSensorsTest, ::testing::Values(Bed::TemporaryFolder));
#endif

}  // namespace
