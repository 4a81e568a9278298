/*
 * Tests UserDefaults on top of the JSON file storage. Each test has its own folder, and a reload
 * is played by building a second UserDefaults on the same path. The failure tests start a
 * LogCapture before the storage is built, because a damaged file is reported while it is being
 * opened. They then check that exactly one line was logged and that the defaults remain usable.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/system/Log.h"
#include "platform/system/UserDefaults.h"

namespace {

namespace fs = std::filesystem;
using platform::JsonFileDefaultsStorage;
using platform::UserDefaults;

class UserDefaultsTest : public ::testing::Test {
 protected:
  UserDefaultsTest()
      : dir_(fs::temp_directory_path() / ("defaults-test-" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
  }
  ~UserDefaultsTest() override { fs::remove_all(dir_); }
  fs::path file() const { return dir_ / "defaults.json"; }

  fs::path dir_;
};

TEST_F(UserDefaultsTest, ValuesSurviveARestartWithTheirKinds) {
  {
    UserDefaults defaults(std::make_shared<JsonFileDefaultsStorage>(file()));
    EXPECT_FALSE(defaults.hasKey("ReviewRequestDontAsk"));
    // A key that was never set reads as zero, so hasKey is what tells it from a stored 0.
    EXPECT_EQ(defaults.integerForKey("ReviewRequestSessionCountSinceLastAsked"), 0);
    defaults.setString("ReviewRequestReviewedForVersion", "1.2");
    defaults.setBool("ReviewRequestDontAsk", true);
    // 123456.75 has an exact binary form, so the reloaded value can be compared for equality.
    defaults.setDouble("ReviewRequestNextTimeToAsk", 123456.75);
    defaults.setInteger("ReviewRequestSessionCountSinceLastAsked", 3);
  }
  UserDefaults reloaded(std::make_shared<JsonFileDefaultsStorage>(file()));
  EXPECT_EQ(reloaded.stringForKey("ReviewRequestReviewedForVersion"), "1.2");
  EXPECT_TRUE(reloaded.boolForKey("ReviewRequestDontAsk"));
  EXPECT_EQ(reloaded.doubleForKey("ReviewRequestNextTimeToAsk"), 123456.75);
  EXPECT_EQ(reloaded.integerForKey("ReviewRequestSessionCountSinceLastAsked"), 3);
  // Nothing but the file itself is left in the folder: writes go through a renamed temp file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(UserDefaultsTest, NumbersBeyondTheIntegerRangeKeepTheirSignAndSaturate) {
  // The third number is INT64_MAX plus 7: it fits 64 unsigned bits but not signed ones. A plain
  // cast would turn it into -9223372036854775802, so the integer has to stop at INT64_MAX while
  // the double keeps the size. -1e19 lies below INT64_MIN and stops there.
  std::ofstream(file()) << R"({"huge": 1.5e300, "tiny": -1e19, "unsigned": 9223372036854775814})";
  UserDefaults defaults(std::make_shared<JsonFileDefaultsStorage>(file()));
  EXPECT_EQ(defaults.integerForKey("huge"), INT64_MAX);
  EXPECT_EQ(defaults.integerForKey("tiny"), INT64_MIN);
  EXPECT_EQ(defaults.integerForKey("unsigned"), INT64_MAX);
  EXPECT_DOUBLE_EQ(defaults.doubleForKey("unsigned"), 9223372036854775814.0);
  EXPECT_TRUE(defaults.boolForKey("unsigned"));
}

TEST_F(UserDefaultsTest, CorruptFileIsReportedKeptAsideAndReadAsEmpty) {
  // Cut off in the middle of true, as a write that was interrupted might leave it.
  std::ofstream(file()) << "{\"ReviewRequestDontAsk\": tru";
  platform::LogCapture log;
  UserDefaults defaults(std::make_shared<JsonFileDefaultsStorage>(file()));
  EXPECT_FALSE(defaults.hasKey("ReviewRequestDontAsk"));
  ASSERT_EQ(log.systemLines().size(), 1u);
  EXPECT_NE(log.systemLines()[0].find("user defaults reset"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir_ / "defaults.json.corrupt"));
  defaults.setBool("ReviewRequestDontAsk", true);
  // A fresh instance reads the value back, so the storage went on saving to the original path
  // after moving the damaged file away.
  EXPECT_TRUE(UserDefaults(std::make_shared<JsonFileDefaultsStorage>(file()))
                  .boolForKey("ReviewRequestDontAsk"));
}

TEST_F(UserDefaultsTest, AFileDamagedAgainIsKeptBesideTheOneKeptBefore) {
  // The first name for a kept file is already taken. The newly damaged file has to get the suffix
  // -2 and leave the earlier one untouched.
  std::ofstream(dir_ / "defaults.json.corrupt") << "first";
  std::ofstream(file()) << "second";
  platform::LogCapture log;
  UserDefaults defaults(std::make_shared<JsonFileDefaultsStorage>(file()));
  ASSERT_EQ(log.systemLines().size(), 1u);
  EXPECT_TRUE(log.systemLines()[0].ends_with("(kept as defaults.json.corrupt-2)"));
  auto kept = [&](const std::string& name) {
    std::stringstream text;
    // The temporary ifstream lives until the end of this statement, long enough for its buffer to
    // be copied.
    text << std::ifstream(dir_ / name).rdbuf();
    return text.str();
  };
  EXPECT_EQ(kept("defaults.json.corrupt"), "first");
  EXPECT_EQ(kept("defaults.json.corrupt-2"), "second");
}

TEST_F(UserDefaultsTest, UnwritableLocationIsReportedAndValuesStayInMemory) {
  std::ofstream(dir_ / "not-a-folder") << "x";  // even root cannot create files inside a file
  platform::LogCapture log;
  // The file can't be there to read, yet that is not reported: the single line expected below is
  // the one about saving.
  UserDefaults defaults(
      std::make_shared<JsonFileDefaultsStorage>(dir_ / "not-a-folder" / "defaults.json"));
  defaults.setInteger("count", 1);
  // The failed save doesn't undo the change; the value is still answered from memory.
  EXPECT_EQ(defaults.integerForKey("count"), 1);
  ASSERT_EQ(log.systemLines().size(), 1u);
  EXPECT_NE(log.systemLines()[0].find("ERROR: user defaults not saved"), std::string::npos);
}

}  // namespace
