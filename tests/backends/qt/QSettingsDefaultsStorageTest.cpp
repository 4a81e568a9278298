/*
 * Tests the storage of user defaults in an ini file inside a temporary folder. One test writes
 * through one UserDefaults and reads through a second on the same path; the other starts from a
 * damaged file and checks the defaults, the log and the copy set aside.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backends/qt/QSettingsDefaultsStorage.h"
#include "platform/system/Log.h"
#include "platform/system/UserDefaults.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

QString iniIn(const testing_support::TemporaryFolder& folder) {
  return QString::fromStdString((folder.path() / "defaults.ini").string());
}

TEST(QSettingsDefaultsStorageTest, ValuesComeBackAsTheyWereSet) {
  const testing_support::TemporaryFolder folder;
  {
    // Its scope ends before the second object opens the file, so the values cannot come from an
    // object still in memory.
    platform::UserDefaults defaults(
        std::make_shared<qtbackend::QSettingsDefaultsStorage>(iniIn(folder)));
    // The fraction .25 is exact in binary, so the comparison below can demand equality.
    defaults.setDouble("ReviewRequestNextTimeToAsk", 818000000.25);
    defaults.setInteger("ReviewRequestSessionCountSinceLastAsked", 3);
    defaults.setString("ReviewRequestReviewedForVersion", "0.1.0");
  }
  const platform::UserDefaults again(
      std::make_shared<qtbackend::QSettingsDefaultsStorage>(iniIn(folder)));
  EXPECT_EQ(again.doubleForKey("ReviewRequestNextTimeToAsk"), 818000000.25);
  EXPECT_EQ(again.integerForKey("ReviewRequestSessionCountSinceLastAsked"), 3);
  EXPECT_EQ(again.stringForKey("ReviewRequestReviewedForVersion"), "0.1.0");
}

TEST(QSettingsDefaultsStorageTest, ADamagedFileIsKeptBesideAndTheDefaultsStartEmpty) {
  const testing_support::TemporaryFolder folder;
  // Holds a NUL byte, hence the explicit length below: sizeof less 1 drops only the terminator.
  const char damaged[] = "[General]\nReviewRequestDontAsk=true\n[broken\0\xff\xfe";
  std::ofstream(folder.path() / "defaults.ini", std::ios::binary)
      << std::string(damaged, sizeof damaged - 1);
  const platform::LogCapture log;
  platform::UserDefaults defaults(
      std::make_shared<qtbackend::QSettingsDefaultsStorage>(iniIn(folder)));
  // Even the readable entry ahead of the damage is not taken over.
  EXPECT_FALSE(defaults.hasKey("ReviewRequestDontAsk"));
  ASSERT_EQ(log.systemLines().size(), 1u);
  EXPECT_NE(log.systemLines()[0].find("(kept as defaults.ini.corrupt)"), std::string::npos);
  defaults.setBool("ReviewRequestDontAsk", false);
  EXPECT_TRUE(fs::exists(folder.path() / "defaults.ini.corrupt"));
  EXPECT_EQ(log.systemLines().size(), 1u) << "saving said something: " << log.systemLines().back();
}

}  // namespace
