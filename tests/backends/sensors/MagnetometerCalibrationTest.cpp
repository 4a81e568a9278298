/*
 * Feeds the magnetometer calibration simulated readings whose iron is known, so what it finds can
 * be held against the truth. Attitudes become readings through one distortion, and a calibration
 * taught with them must undo it, rate its own accuracy, turn down outliers, survive being stored
 * as text and spot a foreign field. Both learning and asking about disturbance change the
 * calibration, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include "backends/sensors/FakeIio.h"
#include "backends/sensors/MagnetometerCalibration.h"
#include "backends/sensors/Orientation.h"

namespace {

using sensors::MagnetometerCalibration;
using testing_support::Attitude;
using testing_support::fieldIn;

// A phone's iron: a constant field of its own, larger than the earth's, and a stretch.
const cv::Vec3d kHardIron(0.9, -0.35, 0.6);
// Multiplied in axis by axis before the constant field is added: 0.2 along x reads 0.2 * 1.08 +
// 0.9 = 1.116.
const cv::Vec3d kSoftIron(1.08, 0.95, 1.0);

cv::Vec3d measured(const Attitude& held) { return fieldIn(held).mul(kSoftIron) + kHardIron; }

// Starts from a fresh calibration and ignores whether each reading was accepted; no turns give an
// untouched one.
MagnetometerCalibration learnt(const std::vector<Attitude>& turns) {
  MagnetometerCalibration calibration;
  for (const auto& held : turns) calibration.learn(measured(held));
  return calibration;
}

TEST(MagnetometerCalibrationTest, TurnedEveryWayTheIronIsTakenOut) {
  const auto calibration = learnt(testing_support::turnedEveryWay());
  EXPECT_LT(cv::norm(calibration.offset() - kHardIron), 0.01);
  EXPECT_LT(calibration.accuracy(), 3);
  EXPECT_TRUE(calibration.isGood());
  for (const Attitude held :
       {Attitude{0, 0, 0}, Attitude{90, 10, 0}, Attitude{200, 30, 0}, Attitude{317, -25, 40}}) {
    // Gravity is given exact, so any heading error comes from the field alone.
    const auto heading = sensors::cameraHeading(testing_support::gravityIn(held),
                                                calibration.corrected(measured(held)));
    ASSERT_TRUE(heading);
    EXPECT_LT(testing_support::headingError(*heading, held.heading), 2) << held.heading;
    // Uncorrected, the iron turns the heading far off.
    const auto raw = sensors::cameraHeading(testing_support::gravityIn(held), measured(held));
    EXPECT_GT(testing_support::headingError(*raw, held.heading), 10) << held.heading;
  }
}

TEST(MagnetometerCalibrationTest, TheAccuracyTellsHowFarTheDeviceWasTurned) {
  const struct {
    const char* name;
    std::vector<Attitude> turns;
    bool good;
  } cases[] = {
      {"not yet", {}, false},
      {"held still", std::vector<Attitude>(200, Attitude{30, 5, 0}), false},
      {"turned round upright only", testing_support::turnedRoundUpright(), false},
      {"turned every way", testing_support::turnedEveryWay(), true},
  };
  // Starts above the largest accuracy of 180, so the first row passes; after that the rows' order
  // counts, as no row may be less accurate than the one before.
  double previous = 181;
  for (const auto& c : cases) {
    const auto calibration = learnt(c.turns);
    EXPECT_EQ(calibration.isGood(), c.good) << c.name;
    EXPECT_LE(calibration.accuracy(), previous) << c.name;
    previous = calibration.accuracy();
  }
  EXPECT_EQ(learnt({}).accuracy(), 180);
}

TEST(MagnetometerCalibrationTest, AMagnetPassingByIsNotLearnt) {
  auto calibration = learnt(testing_support::turnedEveryWay());
  // A copy, so the refused readings below are compared with the state before them.
  const cv::Vec3d offset = calibration.offset();
  EXPECT_FALSE(calibration.learn(measured({}) + cv::Vec3d(4, 0, 0)));
  // Every ordered comparison with NaN is false, so a plain "too large" check would not catch it.
  EXPECT_FALSE(calibration.learn(cv::Vec3d(NAN, 0, 0)));
  EXPECT_LT(cv::norm(calibration.offset() - offset), 1e-12);
  EXPECT_TRUE(calibration.isGood());
}

TEST(MagnetometerCalibrationTest, KeptAsTextItIsTheSame) {
  auto calibration = learnt(testing_support::turnedEveryWay());
  // Called for what it leaves in the calibration, which the text must carry too; the answer is
  // dropped.
  calibration.isDisturbed(0.48, 64);
  const auto again = MagnetometerCalibration::fromText(calibration.text());
  ASSERT_TRUE(again);
  EXPECT_LT(cv::norm(again->offset() - calibration.offset()), 1e-12);
  EXPECT_LT(cv::norm(again->scale() - calibration.scale()), 1e-12);
  EXPECT_NEAR(again->accuracy(), calibration.accuracy(), 1e-9);
  EXPECT_EQ(again->text(), calibration.text());
  // Among the refused: missing keys, a low of two numbers, a low of 2 above a high of 1, a string
  // between numbers, and zero samples.
  for (const char* text : {"", "[]", "{}", "{\"low\":[0,0,0],\"high\":[1,1,1]}",
                           "{\"low\":[0,0],\"high\":[1,1,1],\"samples\":5}",
                           "{\"low\":[2,0,0],\"high\":[1,1,1],\"samples\":5}",
                           "{\"low\":[0,0,0],\"high\":[1,\"a\",1],\"samples\":5}",
                           "{\"low\":[0,0,0],\"high\":[1,1,1],\"samples\":0}"}) {
    EXPECT_FALSE(MagnetometerCalibration::fromText(text)) << text;
  }
}

TEST(MagnetometerCalibrationTest, AFieldFarFromTheCalibratedOneIsDisturbed) {
  auto calibration = learnt(testing_support::turnedEveryWay());
  // Before the device is turned, a field cannot be told disturbed.
  MagnetometerCalibration fresh;
  EXPECT_FALSE(fresh.isDisturbed(2.0, 0));
  // The corrected field's own length is the unit of the strengths below, so 1.5 means half as
  // strong again.
  const double strength = cv::norm(calibration.corrected(measured({})));
  EXPECT_FALSE(calibration.isDisturbed(strength, 64));
  const struct {
    double strength;
    double dip;
    bool disturbed;
  } cases[] = {
      {1.0, 64, false}, {1.1, 60, false}, {0.9, 70, false}, {1.5, 64, true},
      {0.6, 64, true},  {1.0, 80, true},  {1.0, 40, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(calibration.isDisturbed(c.strength * strength, c.dip), c.disturbed)
        << c.strength << " " << c.dip;
  }
  // A steady new field (another room, a car) is taken after a while.
  int disturbedReadings = 0;
  // Each call in the condition moves the calibration towards the new field, which ends the loop;
  // the cap of 10000 ends it if that never happens.
  while (calibration.isDisturbed(1.4 * strength, 64) && disturbedReadings < 10000) {
    ++disturbedReadings;
  }
  EXPECT_GT(disturbedReadings, 50);
  EXPECT_LT(disturbedReadings, 1000);
}

}  // namespace
