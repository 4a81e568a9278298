/*
 * Pins down the exact results of the text, list, date, archive and view helpers, edge cases
 * included. Several text helpers report failure with the string "nil", while date parsing and
 * archive loading give back an empty result. Date tests fix the zone through the TZ variable, and
 * "now" comes from a simulated executor, so nothing depends on the machine's clock or zone.
 * Archive tests write to a temporary folder that the fake platform presents as the documents
 * folder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "kr/graph/ECCommon.h"
#include "kr/graph/ECDocuments.h"
#include "platform/exec/Executor.h"
#include "platform/exec/SimulatedExecutor.h"
#include "support/FakePlatform.h"

namespace {

using ::testing::ElementsAre;

// 2026-12-13 20:30:05 UTC, in seconds since 2001-01-01 UTC.
constexpr double kSunday = 818886605;
// Central European time, summer time included, with no time zone files needed.
constexpr const char* kParis = "CET-1CEST,M3.5.0,M10.5.0/3";

// Sets the device's time zone for one test.
class ScopedDeviceZone {
 public:
  explicit ScopedDeviceZone(const char* tz) {
    // The old value is copied before setenv, which may invalidate the pointer getenv returned. An
    // unset variable stays distinct from an empty one, so the destructor can restore either state.
    if (const char* old = std::getenv("TZ")) previous_ = old;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~ScopedDeviceZone() {
    if (previous_) {
      ::setenv("TZ", previous_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  // A copy would restore the old zone a second time, possibly while another zone is meant to be in
  // force.
  ScopedDeviceZone(const ScopedDeviceZone&) = delete;
  ScopedDeviceZone& operator=(const ScopedDeviceZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

TEST(ECCommonTextTest, TextHelpers) {
  EXPECT_EQ(ECCommon::sClearSpaceOfS(" a b  c "), "abc");
  EXPECT_EQ(ECCommon::sClearFrontSpaceOfS("  a b "), "a b ");
  EXPECT_EQ(ECCommon::sClearFrontSpaceOfS("   "), "");
  EXPECT_EQ(ECCommon::sClearNOfS("a\nb\n"), "ab");
  EXPECT_EQ(ECCommon::sAddEnterOfS("a"), "a\r\n");
  EXPECT_EQ(ECCommon::sAddQuotationMarkOfS("a"), "'a'");
  EXPECT_EQ(ECCommon::sOfI(-42), "-42");
  EXPECT_EQ(ECCommon::sOfBool(1), "true");
  // Only 1 counts as true here; another nonzero value does not.
  EXPECT_EQ(ECCommon::sOfBool(2), "false");
  EXPECT_EQ(ECCommon::sFillBlankOfS("ab", 4), "ab  ");
  // Padding never shortens: a text already longer than the width comes back whole.
  EXPECT_EQ(ECCommon::sFillBlankOfS("abcde", 4), "abcde");
  EXPECT_EQ(ECCommon::sReplace("ab", "x", "abcab"), "xcx");
  // An empty search text matches nothing and leaves the text as it was.
  EXPECT_EQ(ECCommon::sReplace("", "x", "abc"), "abc");
  EXPECT_EQ(ECCommon::sReverseOfS("abc"), "cba");
  // é takes two bytes in UTF-8, so reversing byte by byte would produce invalid text.
  EXPECT_EQ(ECCommon::sReverseOfS("éa"), "aé");
}

TEST(ECCommonTextTest, SubstringsByIndex) {
  // With both indexes given, the end is included: 2 to 4 is three characters. With -1 as the
  // start, the end is left out, so 3 gives "abc" and not "abcd".
  EXPECT_EQ(ECCommon::sStartIndex(2, 4, "abcdef"), "cde");
  EXPECT_EQ(ECCommon::sStartIndex(-1, 3, "abcdef"), "abc");
  EXPECT_EQ(ECCommon::sStartIndex(2, -1, "abcdef"), "cdef");
  // With no bound at all the answer is the text "nil", whereas a start past the end gives an empty
  // text.
  EXPECT_EQ(ECCommon::sStartIndex(-1, -1, "abcdef"), "nil");
  EXPECT_EQ(ECCommon::sStartIndex(4, 40, "abcdef"), "ef");
  EXPECT_EQ(ECCommon::sStartIndex(9, -1, "abcdef"), "");
}

TEST(ECCommonTextTest, TextBetweenTwoWords) {
  // The result includes both words. A missing second word, or one found only before the first,
  // gives "nil".
  EXPECT_EQ(ECCommon::sBetweenW1("<b>", "</b>", "x<b>bold</b>y"), "<b>bold</b>");
  EXPECT_EQ(ECCommon::sBetweenW1("<b>", "</i>", "x<b>bold</b>y"), "nil");
  EXPECT_EQ(ECCommon::sBetweenW1("y", "x", "x<b>y"), "nil");
  // The same word for both: the second is looked for from the end.
  EXPECT_EQ(ECCommon::sBetweenW1("|", "|", "a|b|c"), "|b|c|");
}

TEST(ECCommonTextTest, PiecesBeforeLongSpaceRuns) {
  // Three spaces end a piece but two do not, so "12  ab" stays together. The text after the last
  // run is dropped, which is why a text without runs gives an empty list.
  EXPECT_THAT(ECCommon::saSplitMultiSpaceOfS("New York   12  ab   tail"),
              ElementsAre("New York", "12  ab"));
  EXPECT_TRUE(ECCommon::saSplitMultiSpaceOfS("no runs here").empty());
}

TEST(ECCommonTextTest, ThousandsAndSeparators) {
  EXPECT_EQ(ECCommon::sSplitByThousandOfS("1234567"), "1,234,567");
  EXPECT_EQ(ECCommon::sSplitByThousandOfS("-1234"), "-1,234");
  // The minus sign is not counted as a digit; otherwise four characters would put a comma right
  // after it.
  EXPECT_EQ(ECCommon::sSplitByThousandOfS("-123"), "-123");
  EXPECT_EQ(ECCommon::sSplitByThousandOfS("123"), "123");
  EXPECT_EQ(ECCommon::sSplitByThousandOfS("123456"), "123,456");
  EXPECT_EQ(ECCommon::sAddSeparate(" ", 4, "12345678"), "1234 5678");
  EXPECT_EQ(ECCommon::sAddSeparate("-", 1, "abcd"), "ab-c-d");
  EXPECT_EQ(ECCommon::sAddSeparate("-", 0, "abcd"), "abcd");
}

TEST(ECCommonTextTest, MonthNamesAndNumbers) {
  EXPECT_EQ(ECCommon::sMonthToNumberOfS("Jan"), "01");
  EXPECT_EQ(ECCommon::sMonthToNumberOfS("Dec"), "12");
  // Names match by exact case and numbers need two digits; whatever does not match comes back
  // unchanged.
  EXPECT_EQ(ECCommon::sMonthToNumberOfS("jan"), "jan");
  EXPECT_EQ(ECCommon::sNumberToMonthOfS("09"), "Sep");
  EXPECT_EQ(ECCommon::sNumberToMonthOfS("9"), "9");
  EXPECT_EQ(ECCommon::sWordMiddleToAllNumberOfS("13 Dec 2026", " "), "2026-12-13");
  EXPECT_EQ(ECCommon::sAllNumberToWordMiddleOfS("2026/12/13", "/"), "13-Dec-2026");
  // Three parts are needed to reorder a date, and "13-Dec" has two.
  EXPECT_EQ(ECCommon::sWordMiddleToAllNumberOfS("13-Dec", "-"), "nil");
}

TEST(ECCommonListTest, SortingAndDistinctValues) {
  std::vector<std::string> texts = {"pear", "apple", "Zoo", "fig", "apple"};
  ECCommon::vStringCompareOfA(texts);
  // Capitals sort before small letters, so "Zoo" comes first.
  EXPECT_THAT(texts, ElementsAre("Zoo", "apple", "apple", "fig", "pear"));

  std::vector<std::int32_t> values = {3, 1, 3, 2, 1};
  EXPECT_THAT(ECCommon::arrDistinct(values), ElementsAre(1, 2, 3));
  // The argument is changed too: it ends up sorted, with its duplicates still in it.
  EXPECT_THAT(values, ElementsAre(1, 1, 2, 3, 3));
  std::vector<std::int32_t> longer = {9, -4, 7, 0, 7, 12, -4, 5, 1, 8, 3};
  std::vector<std::int32_t> expected = longer;
  std::sort(expected.begin(), expected.end());
  ECCommon::vMergeSort(longer);
  EXPECT_EQ(longer, expected);

  // An empty list gives the smallest 32-bit integer, which cannot be told apart from a list
  // holding just that value.
  EXPECT_EQ(ECCommon::getMAXValueFrom({}), -2147483648);
  EXPECT_EQ(ECCommon::getMAXValueFrom({-5, 12, 3}), 12);
}

TEST(ECCommonDateTest, ReadsAndWritesDatesInTheDeviceZone) {
  ScopedDeviceZone zone(kParis);
  // Summer time: two hours ahead of UTC.
  const auto date = ECCommon::dOfS("2026-07-15 00:30:00", "yyyy-MM-dd HH:mm:ss");
  ASSERT_TRUE(date);
  // 00:30 in Paris summer time is 22:30 UTC on 14 July. Local midnight is 1800 seconds earlier,
  // hence 805759200 below.
  EXPECT_EQ(date->timeIntervalSinceReferenceDate, 805761000);
  EXPECT_EQ(ECCommon::sOfD(*date, "dd MMM yyyy, HH'h'mm"), "15 Jul 2026, 00h30");
  // Midnight of the local day, which began on the 14th in UTC.
  EXPECT_EQ(ECCommon::dRemoveTimeOfD(*date)->timeIntervalSinceReferenceDate, 805759200);

  // Impossible dates are refused, not rolled over into the next month or day, and a text lacking
  // the time part does not match the pattern.
  for (const char* bad : {"2026-02-30 10:00:00", "2026-07-15 24:00:00", "2026-07-15", "soon"}) {
    EXPECT_FALSE(ECCommon::dOfS(bad, "yyyy-MM-dd HH:mm:ss")) << bad;
  }
}

TEST(ECCommonDateTest, NowComesFromThePlatformClock) {
  // Holds the clock at kSunday for the whole test, so both zones below show the same instant.
  platform::ScopedExecutor installed(std::make_shared<platform::SimulatedExecutor>(kSunday));
  {
    ScopedDeviceZone zone("UTC0");
    EXPECT_EQ(ECCommon::sGetNowDate(), "2026-12-13");
    EXPECT_EQ(ECCommon::sGetNowTime(), "20:30:05");
    EXPECT_EQ(ECCommon::sGetNowDateAndTime(), "2026-12-13 20:30:05");
  }
  ScopedDeviceZone zone(kParis);
  EXPECT_EQ(ECCommon::sGetNowDateAndTime(), "2026-12-13 21:30:05");
}

TEST(ECCommonDateTest, ZoneShiftAndFixedLengthSteps) {
  // The offset is simply added to the written time: 10:00 plus 3600 seconds is 11:00. The case
  // below crosses midnight and the year.
  EXPECT_EQ(ECCommon::sTimeByZoneOfS("2020-01-01 10:00:00", ECTimeZone::fixed(3600)),
            "2020-01-01 11:00:00");
  EXPECT_EQ(ECCommon::sTimeByZoneOfS("2020-01-01 02:00:00", ECTimeZone::fixed(-5 * 3600)),
            "2019-12-31 21:00:00");
  EXPECT_FALSE(ECCommon::sTimeByZoneOfS("2020-01-01", ECTimeZone::fixed(0)));

  ScopedDeviceZone zone("UTC0");
  const ECDate newYear{725760000};  // 2024-01-01, a leap year
  // A year is a fixed 365 days, so in leap year 2024 it ends on 31 December, not 1 January. Two
  // months land on 1 March, as 31 + 29 = 60 days.
  EXPECT_EQ(ECCommon::sOfD(ECCommon::dAddYearOfD(newYear, 1), "yyyy-MM-dd"), "2024-12-31");
  EXPECT_EQ(ECCommon::sOfD(ECCommon::dAddMonthOfD(newYear, 2), "yyyy-MM-dd"), "2024-03-01");
  EXPECT_EQ(ECCommon::sOfD(ECCommon::dAddDayOfD(newYear, -1), "yyyy-MM-dd"), "2023-12-31");
}

class ECCommonArchiveTest : public ::testing::Test {
 protected:
  ECCommonArchiveTest()
      : folder_(std::filesystem::temp_directory_path() /
                ("ec-archive-" + std::to_string(::getpid()))) {
    fake->documents = folder_;
  }
  ~ECCommonArchiveTest() override { std::filesystem::remove_all(folder_); }
  testing_support::InstalledFakePlatform fake;
  std::filesystem::path folder_;
};

TEST_F(ECCommonArchiveTest, ArchivesRoundTripThroughTheDocumentsFolder) {
  const nlohmann::json object = {{"scores", {3, 1, 2}}, {"name", "séance"}};
  EXPECT_FALSE(ECCommon::objLoadFromFile("scores.json"));
  ASSERT_TRUE(ECCommon::bSaveToFileSerializable("scores.json", object));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "scores.json"));
  EXPECT_EQ(ECCommon::objLoadFromFile("scores.json"), object);
  // A second write replaces the whole file and leaves no temporary file behind.
  ASSERT_TRUE(ECCommon::bSaveToFileSerializable("scores.json", nlohmann::json::array()));
  EXPECT_EQ(ECCommon::objLoadFromFile("scores.json"), nlohmann::json::array());
  // The braces stand for the end iterator, so the distance is the number of entries in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1);
}

TEST_F(ECCommonArchiveTest, RefusesNamesOutsideTheFolderAndUnreadableFiles) {
  for (const char* name : {"../escape.json", "sub/file.json", "..", ""}) {
    EXPECT_FALSE(ECCommon::bSaveToFileSerializable(name, nlohmann::json(1))) << name;
    EXPECT_FALSE(ECCommon::objLoadFromFile(name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(folder_.parent_path() / "escape.json"));
  // The byte 0xff is never valid UTF-8, so this string cannot be written as JSON and the save must
  // report failure.
  EXPECT_FALSE(ECCommon::bSaveToFileSerializable("bad.json", nlohmann::json("\xff")));
  std::filesystem::create_directories(folder_);
  // The temporary stream closes at the end of this statement, so the half-written object is on
  // disk before it is loaded.
  std::ofstream(folder_ / "torn.json") << "{\"half\": ";
  EXPECT_FALSE(ECCommon::objLoadFromFile("torn.json"));
}

TEST(ECCommonViewTest, CoverViewAndAlert) {
  testing_support::InstalledFakePlatform fake;
  auto screen = std::make_shared<platform::View>(platform::Rect(0, 0, 640, 960));
  auto cover = ECCommon::vAddCoverViewTo(*screen);
  ASSERT_EQ(screen->subviews().size(), 1U);
  // The cover has a fixed size of 320 by 480 and does not follow the screen, which is 640 by 960
  // here.
  EXPECT_EQ(cover->frame(), platform::Rect(0, 0, 320, 480));
  EXPECT_EQ(cover->backgroundColor(), platform::Color::black());
  ECCommon::vRemoveCoverViewFrom(*screen, cover);
  EXPECT_TRUE(screen->subviews().empty());
  // Removing a null cover must be harmless.
  ECCommon::vRemoveCoverViewFrom(*screen, nullptr);

  ECCommon::vAlertWithTitle(std::nullopt, "message", {}, "Cancel", "OK");
  auto alert = fake->alertCenter().topAlert();
  ASSERT_TRUE(alert);
  // A missing title is replaced by this default.
  EXPECT_EQ(alert->title(), "Information");
  EXPECT_THAT(alert->buttonTitles(), ElementsAre("Cancel", "OK"));
  alert->dismissWithButtonIndex(0);
}

}  // namespace
