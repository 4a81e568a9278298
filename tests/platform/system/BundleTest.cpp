/*
 * Runs Bundle against a small resource tree that the fixture writes into a temp folder before each
 * test and deletes afterwards. The lookup tests build a Bundle for a language and compare its
 * answers with the JSON tables on disk; the language and location tests call static functions on
 * folders alone. A test that needs other tables writes them before it constructs its Bundle
 * objects, so the outcome doesn't depend on when a table is loaded.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/Bundle.h"
#include "platform/system/Log.h"

namespace {

namespace fs = std::filesystem;
using platform::Bundle;

class BundleTest : public ::testing::Test {
 protected:
  // The process id keeps test programs running at the same time out of each other's folder. Tests
  // within one process share the name, which works because each fixture removes the folder before
  // the next one is constructed.
  BundleTest() : dir_(fs::temp_directory_path() / ("bundle-test-" + std::to_string(::getpid()))) {
    fs::create_directories(dir_ / "locales" / "en");
    fs::create_directories(dir_ / "locales" / "fr");
    write("Info.json", R"({"CFBundleVersion": "1.2"})");
    write("locales/en/InfoPlist.json", R"({"type_ghost": "Ghost", "GhostInfo_age": "Age: "})");
    write("locales/fr/InfoPlist.json", R"({"type_ghost": "Fantôme"})");
    write("locales/en/Tools.json", R"({"1": "drilling"})");
    write("locales/fr/Tools.json", R"({"1": "perceuse"})");
    // The string and the object are never closed, so this table exists but can't be parsed.
    write("locales/fr/Broken.json", R"({"1": "unterminated)");
    write("sounds/melody.mp3", "not really");
  }
  ~BundleTest() override { fs::remove_all(dir_); }

  // Creates the parent folders first, since an ofstream doesn't make them. The stream is a
  // temporary that closes at the end of its statement, so the text is on disk when the call
  // returns. An existing file is replaced whole.
  void write(const std::string& relative, const std::string& text) {
    fs::create_directories((dir_ / relative).parent_path());
    std::ofstream(dir_ / relative) << text;
  }

  fs::path dir_;
};

TEST_F(BundleTest, LocalisedLookupsFallBackToEnglishThenToNone) {
  Bundle fr(dir_, "fr");
  EXPECT_EQ(fr.localizedInfoValue("type_ghost"), "Fantôme");
  // Only the English table has this key, so the answer has to come through the fallback.
  EXPECT_EQ(fr.localizedInfoValue("GhostInfo_age"), "Age: ");
  EXPECT_EQ(fr.localizedInfoValue("type_other"), std::nullopt);
  EXPECT_EQ(fr.localizedInfoDictionary().at("type_ghost"), "Fantôme");
  EXPECT_EQ(fr.infoValue("CFBundleVersion"), "1.2");
  EXPECT_EQ(fr.localizedString("1", "", "Tools"), "perceuse");
  // A missing key answers the value, or the key itself when the value is empty.
  EXPECT_EQ(fr.localizedString("7", "", "Tools"), "7");
  EXPECT_EQ(fr.localizedString("7", "fallback", "Tools"), "fallback");
  EXPECT_EQ(fr.localizedString("1", "", "NoSuchTable"), "1");
  // A table name that steps out of the language's folder is answered like an unknown table: with
  // the key.
  EXPECT_EQ(fr.localizedString("1", "", "../Info"), "1");
}

// Texts for the user show a missing key as itself; numbers take the language's separator,
// whatever locale the process runs in.
TEST_F(BundleTest, TextsAndNumbersForTheUser) {
  // Replaces the fixture's French table, so type_ghost has to be repeated here. The English table
  // gets no separator entry, and the English results below keep the point.
  write("locales/fr/InfoPlist.json",
        R"({"type_ghost": "Fantôme", "number_decimal_separator": ","})");
  Bundle en(dir_, "en");
  Bundle fr(dir_, "fr");
  EXPECT_EQ(fr.localizedText("type_ghost"), "Fantôme");
  EXPECT_EQ(fr.localizedText("GhostInfo_age"), "Age: ");
  EXPECT_EQ(fr.localizedText("no_such_text"), "no_such_text");
  // Rounded, not cut: 0.35979 to four places is 0.3598, where cutting would give 0.3597.
  EXPECT_EQ(en.localizedDecimal(0.35979, 4), "0.3598");
  EXPECT_EQ(fr.localizedDecimal(0.35979, 4), "0,3598");
  EXPECT_EQ(fr.localizedDecimal(-1.0, 2), "-1,00");
}

TEST_F(BundleTest, BrokenTableIsReportedOnceAndReadsAsEmpty) {
  // Captures from before the Bundle exists, so that a report made during construction would be
  // counted too.
  platform::LogCapture log;
  Bundle fr(dir_, "fr");
  EXPECT_EQ(fr.localizedString("1", "", "Broken"), "1");
  // The second lookup has to give the same answer without a second log line, which the count of
  // one below checks.
  EXPECT_EQ(fr.localizedString("1", "", "Broken"), "1");
  ASSERT_EQ(log.systemLines().size(), 1u);
  EXPECT_NE(log.systemLines()[0].find("Broken.json"), std::string::npos);
}

TEST_F(BundleTest, ResourcePathsStayInsideTheResourceFolder) {
  Bundle en(dir_, "en");
  EXPECT_EQ(en.pathForResource("sounds/melody", "mp3"), dir_ / "sounds/melody.mp3");
  EXPECT_EQ(en.pathForResource("sounds/missing", "mp3"), std::nullopt);
  EXPECT_EQ(en.pathForResource("../etc/passwd", ""), std::nullopt);
  // Joining an absolute path to a folder with the filesystem library's / operator drops the
  // folder, so plain joining would leave the resource folder here.
  EXPECT_EQ(en.pathForResource("/etc/passwd", ""), std::nullopt);
}

// A language is a locale folder with its texts; a folder without them is none.
TEST_F(BundleTest, LanguagesAreTheLocaleFoldersWithTexts) {
  // de gets a Tools table but no InfoPlist.json, so it is missing from the list below and choosing
  // it ends in English.
  write("locales/de/Tools.json", R"({"1": "Bohrer"})");
  write("locales/xx/InfoPlist.json", R"({"type_ghost": "Gxxst"})");
  // The vectors are compared in order, so the names have to come sorted; directory iteration
  // itself promises no order.
  EXPECT_EQ(Bundle::languages(dir_), (std::vector<std::string>{"en", "fr", "xx"}));
  EXPECT_EQ(Bundle::languages(dir_ / "nowhere"), std::vector<std::string>{});
  EXPECT_EQ(Bundle::chooseLanguage(dir_, "fr"), "fr");
  // No fr_CA folder exists, so the region is dropped and fr is found.
  EXPECT_EQ(Bundle::chooseLanguage(dir_, "fr_CA"), "fr");
  EXPECT_EQ(Bundle::chooseLanguage(dir_, "xx"), "xx");
  EXPECT_EQ(Bundle::chooseLanguage(dir_, "de"), "en");
}

// The program's resources: the environment's folder is final; otherwise the installed
// layout beside the program, then the build tree's folder. A folder holds resources when it
// has locales/ and sounds/.
struct LocationCase {
  std::string name;
  std::string environment;           // relative to the test's folder; empty: unset
  std::vector<std::string> filled;   // folders given locales/ and sounds/
  std::vector<std::string> partial;  // folders given locales/ only
  // Relative to the case's root, like the folders above; nullopt when no candidate may be
  // accepted.
  std::optional<std::string> found;
};

TEST_F(BundleTest, ResourceFolderLocation) {
  const std::vector<LocationCase> cases = {
      {"installed before the build tree's",
       "",
       {"prefix/share/umbrascope", "prefix/bin/resources"},
       {},
       "prefix/share/umbrascope"},
      {"the build tree's", "", {"prefix/bin/resources"}, {}, "prefix/bin/resources"},
      {"a folder without sounds/ is passed over",
       "",
       {"prefix/bin/resources"},
       {"prefix/share/umbrascope"},
       "prefix/bin/resources"},
      {"the environment's over both",
       "elsewhere",
       {"elsewhere", "prefix/share/umbrascope", "prefix/bin/resources"},
       {},
       "elsewhere"},
      {"the environment's, final even without resources",
       "elsewhere",
       {"prefix/share/umbrascope", "prefix/bin/resources"},
       {},
       std::nullopt},
      {"none", "", {}, {"prefix/share/umbrascope"}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = dir_ / "location";
    // Folders left by the previous case could be found in this one, so each case starts from
    // nothing.
    fs::remove_all(root);
    for (const auto& folder : c.filled) {
      fs::create_directories(root / folder / "locales");
      fs::create_directories(root / folder / "sounds");
    }
    for (const auto& folder : c.partial) fs::create_directories(root / folder / "locales");
    // An unset environment has to go in as an empty string: joining root with an empty name would
    // give a path that isn't empty and count as set. The program file is never created; its path
    // just places bin/resources beside it and share/umbrascope one level up.
    const auto candidates =
        Bundle::resourceDirCandidates(c.environment.empty() ? "" : (root / c.environment).string(),
                                      root / "prefix" / "bin" / "umbrascope");
    const auto found = Bundle::findResourceDir(candidates);
    EXPECT_EQ(found, c.found ? std::optional<fs::path>(root / *c.found) : std::nullopt);
  }
}

}  // namespace
