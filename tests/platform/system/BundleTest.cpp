#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/system/Bundle.h"
#include "platform/system/Log.h"

namespace {

namespace fs = std::filesystem;
using platform::Bundle;

class BundleTest : public ::testing::Test {
 protected:
  BundleTest() : dir_(fs::temp_directory_path() / ("bundle-test-" + std::to_string(::getpid()))) {
    fs::create_directories(dir_ / "locales" / "en");
    fs::create_directories(dir_ / "locales" / "fr");
    write("Info.json", R"({"CFBundleVersion": "1.2"})");
    write("locales/en/InfoPlist.json", R"({"type_ghost": "Ghost", "GhostInfo_age": "Age: "})");
    write("locales/fr/InfoPlist.json", R"({"type_ghost": "Fantôme"})");
    write("locales/en/Tools.json", R"({"1": "drilling"})");
    write("locales/fr/Tools.json", R"({"1": "perceuse"})");
    write("locales/fr/Broken.json", R"({"1": "unterminated)");
    write("sounds/melody.mp3", "not really");
  }
  ~BundleTest() override { fs::remove_all(dir_); }

  void write(const std::string& relative, const std::string& text) {
    fs::create_directories((dir_ / relative).parent_path());
    std::ofstream(dir_ / relative) << text;
  }

  fs::path dir_;
};

TEST_F(BundleTest, LocalisedLookupsFallBackToEnglishThenToNone) {
  Bundle fr(dir_, "fr");
  EXPECT_EQ(fr.localizedInfoValue("type_ghost"), "Fantôme");
  EXPECT_EQ(fr.localizedInfoValue("GhostInfo_age"), "Age: ");
  EXPECT_EQ(fr.localizedInfoValue("type_other"), std::nullopt);
  EXPECT_EQ(fr.localizedInfoDictionary().at("type_ghost"), "Fantôme");
  EXPECT_EQ(fr.infoValue("CFBundleVersion"), "1.2");
  EXPECT_EQ(fr.localizedString("1", "", "Tools"), "perceuse");
  // A missing key answers the value, or the key itself when the value is empty.
  EXPECT_EQ(fr.localizedString("7", "", "Tools"), "7");
  EXPECT_EQ(fr.localizedString("7", "fallback", "Tools"), "fallback");
  EXPECT_EQ(fr.localizedString("1", "", "NoSuchTable"), "1");
  EXPECT_EQ(fr.localizedString("1", "", "../Info"), "1");
}

TEST_F(BundleTest, BrokenTableIsReportedOnceAndReadsAsEmpty) {
  platform::LogCapture log;
  Bundle fr(dir_, "fr");
  EXPECT_EQ(fr.localizedString("1", "", "Broken"), "1");
  EXPECT_EQ(fr.localizedString("1", "", "Broken"), "1");
  ASSERT_EQ(log.systemLines().size(), 1u);
  EXPECT_NE(log.systemLines()[0].find("Broken.json"), std::string::npos);
}

TEST_F(BundleTest, ResourcePathsStayInsideTheResourceFolder) {
  Bundle en(dir_, "en");
  EXPECT_EQ(en.pathForResource("sounds/melody", "mp3"), dir_ / "sounds/melody.mp3");
  EXPECT_EQ(en.pathForResource("sounds/missing", "mp3"), std::nullopt);
  EXPECT_EQ(en.pathForResource("../etc/passwd", ""), std::nullopt);
  EXPECT_EQ(en.pathForResource("/etc/passwd", ""), std::nullopt);
}

TEST_F(BundleTest, LanguageChoice) {
  EXPECT_EQ(Bundle::chooseLanguage(dir_, "fr"), "fr");
  EXPECT_EQ(Bundle::chooseLanguage(dir_, "fr_CA"), "fr");
  EXPECT_EQ(Bundle::chooseLanguage(dir_, "de"), "en");
}

}  // namespace
