/*
 * Compares the class and view listings, the geometry texts and the alert with exact expected
 * output. The fixture installs a fake platform and puts two made-up classes, one the superclass of
 * the other, into the shared class registry. Listings are read back from the system log through a
 * LogCapture, which is created before the call whose lines it should hold.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "kr/capture/KR_ClassRegistry.h"
#include "kr/capture/KR_Debug.h"
#include "platform/system/Log.h"
#include "platform/ui/AlertView.h"
#include "support/FakePlatform.h"

namespace {

using Lines = std::vector<std::string>;
using platform::LogCapture;

class KR_DebugTest : public ::testing::Test {
 protected:
  // Members are built before this body runs, so the fake platform is already installed when the
  // classes are registered. The registry is shared and gtest builds a new fixture for each test,
  // so one process registers the same two names several times and the listings must not change.
  KR_DebugTest() {
    KR_ClassRegistry::shared().registerClass(
        {"Spectre", std::nullopt, {}, {{"d", "_age"}}, {}, {{"d", "age", {}}}, "/lib/spectre.so"});
    KR_ClassRegistry::shared().registerClass(
        {"Poltergeist",
         "Spectre",
         {"Noisy", std::nullopt},
         {{"i", "_plates"}, {"{Mat_<double>}", "_shape"}},
         {{"Ti,N,V_plates", "plates"}},
         {{"v", "throwPlate:at:", {"I", std::nullopt}}, {"c", "pixelAt::", {"I", "I"}}},
         "/lib/spectre.so"});
  }

  testing_support::InstalledFakePlatform fake;
};

TEST_F(KR_DebugTest, GeometryTexts) {
  EXPECT_EQ(KR_Debug::sizeToString({2, 3}), "{width:2.000000, height:3.000000}");
  EXPECT_EQ(KR_Debug::pointToString({-1.5f, 0}), "{x:-1.500000, y:0.000000}");
  // Rect takes x, y, width, height, but the text puts the size first: (1, 2, 3, 4) gives size 3 by
  // 4, then origin 1, 2.
  EXPECT_EQ(KR_Debug::rectToString(platform::Rect(1, 2, 3, 4)),
            "{size:{width:3.000000, height:4.000000}, origin:{x:1.000000, y:2.000000}}");
}

TEST_F(KR_DebugTest, ClassIsListedLikeAHeaderAndItsSuperclassesOnlyOnRequest) {
  const Lines poltergeist = {"#import </lib/spectre.so>",
                             " ",
                             "@interface Poltergeist : Spectre <Noisy,?\?>",
                             "{",
                             "i _plates",
                             "{Mat_<double>} _shape",
                             "}",
                             "@property () Ti,N,V_plates plates",
                             " ",
                             "v throwPlate:at:(@, :, I, Error)",
                             "c pixelAt::(@, :, I, I)",
                             "@end"};
  const Lines spectre = {"#import </lib/spectre.so>",
                         " ",
                         "@interface Spectre",
                         "{",
                         "d _age",
                         "}",
                         " ",
                         "d age(@, :)",
                         "@end"};
  {
    LogCapture log;
    KR_Debug::listClassByName("Poltergeist");
    EXPECT_EQ(log.systemLines(), poltergeist);
  }
  {
    LogCapture log;
    KR_Debug::listAllOfClassByName("Poltergeist");
    Lines both = poltergeist;
    both.insert(both.end(), spectre.begin(), spectre.end());
    EXPECT_EQ(log.systemLines(), both);
  }
}

TEST_F(KR_DebugTest, UnknownClassIsReportedThenListedAsNoClass) {
  LogCapture log;
  KR_Debug::listAllOfClassByName("Casper");
  // The report comes first, then a complete but empty listing, with (null) for the library and nil
  // for the name.
  EXPECT_EQ(log.systemLines(), (Lines{"No class \"Casper\" found", "#import <(null)>", " ",
                                      "@interface nil", "{", "}", " ", "@end"}));
}

TEST_F(KR_DebugTest, CaptureLibraryClassesDescribeThemselves) {
  LogCapture log;
  KR_Debug::listClassByName("KR_Frame");
  const Lines lines = log.systemLines();
  // Stops the test before the indexing below could run past the end; index 4 is the first field,
  // after the import, a blank, the interface line and the brace.
  ASSERT_GT(lines.size(), 4u);
  EXPECT_EQ(lines[2], "@interface KR_Frame");
  EXPECT_EQ(lines[4], "{Mat_<Vec4b>} RGB");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "c getPixelForX:AndY:(@, :, I, I)"), lines.end());
}

TEST_F(KR_DebugTest, SubviewsAreListedDepthFirstOneTabFurtherEachLevel) {
  platform::View root(platform::Rect(0, 0, 320, 568));
  LogCapture log;
  KR_Debug::listSubviews(root);
  // The root itself is not listed, so a view without subviews writes nothing, and the three lines
  // checked later all come from the second call.
  EXPECT_TRUE(log.systemLines().empty());

  auto panel = std::make_shared<platform::View>(platform::Rect(10, 20, 100, 50));
  panel->setName("panel");
  auto label = std::make_shared<platform::View>(platform::Rect(0, 0, 100, 20));
  label->setHidden(true);
  panel->addSubview(label);
  root.addSubview(panel);
  root.addSubview(std::make_shared<platform::View>(platform::Rect(0, 500, 320, 68)));
  KR_Debug::listSubviews(root);

  const Lines lines = log.systemLines();
  ASSERT_EQ(lines.size(), 3u);
  // Addresses differ from run to run, hence the patterns. regex_match must cover the whole line,
  // so these also show that name and hidden appear only on views that set them.
  EXPECT_TRUE(std::regex_match(
      lines[0], std::regex("<View: 0x[0-9a-f]+; frame = \\(10 20; 100 50\\); name = panel>")))
      << lines[0];
  EXPECT_TRUE(std::regex_match(
      lines[1], std::regex("\t<View: 0x[0-9a-f]+; frame = \\(0 0; 100 20\\); hidden = YES>")))
      << lines[1];
  EXPECT_TRUE(
      std::regex_match(lines[2], std::regex("<View: 0x[0-9a-f]+; frame = \\(0 500; 320 68\\)>")))
      << lines[2];
}

TEST_F(KR_DebugTest, AlertShowsTitleMessageAndOneOkButton) {
  KR_Debug::alert("The spirits are restless", nullptr);
  auto alert = fake->alertCenter().topAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), std::nullopt);
  EXPECT_EQ(alert->message(), "The spirits are restless");
  EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"OK"}));
  alert->dismissWithButtonIndex(0);
  EXPECT_FALSE(fake->alertCenter().topAlert());
}

}  // namespace
