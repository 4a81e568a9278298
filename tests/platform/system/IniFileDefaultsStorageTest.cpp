/*
 * Tests the INI storage through UserDefaults, and the INI parser directly on a string. Every
 * storage test works on one defaults.ini in its own temporary folder. Each call of the fixture's
 * defaults() builds a new storage on that path, so a second instance shows what really reached the
 * disk. Some tests also compare the raw bytes, because the format written matters as much as the
 * values read back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/system/IniFileDefaultsStorage.h"
#include "platform/system/IniText.h"
#include "platform/system/Log.h"
#include "platform/system/UserDefaults.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using platform::IniFileDefaultsStorage;
using platform::UserDefaults;

// Reads in binary so that line ends and control bytes are compared unchanged. A file that can't be
// opened gives an empty string, just as an empty one does.
std::string contentOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class IniFileDefaultsStorageTest : public ::testing::Test {
 protected:
  fs::path file() const { return folder_.path() / "defaults.ini"; }
  UserDefaults defaults() const {
    return UserDefaults(std::make_shared<IniFileDefaultsStorage>(file()));
  }
  void write(const std::string& bytes) const { std::ofstream(file(), std::ios::binary) << bytes; }

  testing_support::TemporaryFolder folder_;
};

TEST_F(IniFileDefaultsStorageTest, ValuesComeBackAsTheyWereSet) {
  {
    // The inner scope destroys this instance before the second one reads the file, so nothing can
    // be answered from its memory.
    auto first = defaults();
    first.setDouble("ReviewRequestNextTimeToAsk", 818000000.25);
    // The double nearest to the float 1.7. It needs all 17 digits to come back equal, so a writer
    // with fewer digits fails the exact comparison below.
    first.setDouble("intensity", 1.7000000476837158);
    first.setInteger("ReviewRequestSessionCountSinceLastAsked", -3);
    first.setBool("ReviewRequestDontAsk", true);
    first.setString("ReviewRequestReviewedForVersion", "0.1.0");
    // Holds what INI treats specially: outer spaces, quotes, comma, semicolon, equals sign,
    // backslash, newline and a control byte. The literal is split because a C++ hex escape takes
    // every hex digit after it, and the 1 would otherwise join \x01.
    first.setString("odd",
                    " a, \"b\"; c=d\\e\n\x01"
                    "1 ");
    // A leading @ marks a typed value in this format, so plain text that starts with one is
    // written with the @ doubled.
    first.setString("at", "@Variant(not one)");
    first.setString("group/été key", "x");
  }
  const auto again = defaults();
  EXPECT_EQ(again.doubleForKey("ReviewRequestNextTimeToAsk"), 818000000.25);
  EXPECT_EQ(again.doubleForKey("intensity"), 1.7000000476837158);
  EXPECT_EQ(again.integerForKey("ReviewRequestSessionCountSinceLastAsked"), -3);
  EXPECT_TRUE(again.boolForKey("ReviewRequestDontAsk"));
  EXPECT_EQ(again.stringForKey("ReviewRequestReviewedForVersion"), "0.1.0");
  EXPECT_EQ(again.stringForKey("odd"),
            " a, \"b\"; c=d\\e\n\x01"
            "1 ");
  EXPECT_EQ(again.stringForKey("at"), "@Variant(not one)");
  EXPECT_EQ(again.stringForKey("group/été key"), "x");
  // Written as Qt's settings write them, so that an older version reads the same values.
  const std::string text = contentOf(file());
  EXPECT_NE(text.find("[General]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("ReviewRequestDontAsk=true\n"), std::string::npos) << text;
  // The 1 after the control byte is escaped as \x31 too; written plainly, it would be read as
  // another digit of \x1.
  EXPECT_NE(text.find("odd=\" a, \\\"b\\\"; c=d\\\\e\\n\\x1\\x31 \"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("at=@@Variant(not one)\n"), std::string::npos) << text;
  // The part of the key before the slash becomes the section. In the rest, é is escaped by its
  // code point as %E9, not by its two UTF-8 bytes, and the space becomes %20.
  EXPECT_NE(text.find("[group]\n%E9t%E9%20key=x\n"), std::string::npos) << text;
}

TEST_F(IniFileDefaultsStorageTest, ValuesNotChangedAreWrittenBackAsTheyWere) {
  // A list, typed variants and a quoted comma, as another program or an older version left them.
  const std::string kept =
      "[General]\n"
      "colours=red, green,blue\n"
      "size=@Variant(\\0\\0\\0\\x15\\0\\0\\0\\x2)\n"
      "origin=@Point(1 2)\n"
      "title=\"Hello, world\"\n"
      "\n[window]\n"
      "geometry=@ByteArray(\\x1\\xd9\\xd0\\xcb)\n";
  // intensity stands under a second [General] header, so a repeated section has to be read as part
  // of the same group.
  write(kept + "[General]\nintensity=1\n");
  auto settings = defaults();
  EXPECT_EQ(settings.stringForKey("colours"), "red, green,blue");
  EXPECT_EQ(settings.stringForKey("title"), "Hello, world");
  EXPECT_EQ(settings.doubleForKey("intensity"), 1.0);
  // Saving one changed value rewrites the file. The others have to keep their original text: title
  // reads without its quotes above, yet must still be written with them.
  settings.setDouble("intensity", 0.5);
  const auto text = contentOf(file());
  // Looks for each line separately, which leaves the order of entries open. geometry is searched
  // together with its header, as it must stay in its section.
  for (const char* line :
       {"colours=red, green,blue\n", "size=@Variant(\\0\\0\\0\\x15\\0\\0\\0\\x2)\n",
        "origin=@Point(1 2)\n", "title=\"Hello, world\"\n",
        "[window]\ngeometry=@ByteArray(\\x1\\xd9\\xd0\\xcb)\n", "intensity=0.5\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << " is not in\n" << text;
  }
}

TEST_F(IniFileDefaultsStorageTest, ALinkedFileIsReplacedNotItsTarget) {
  const fs::path target = folder_.path() / "elsewhere.ini";
  std::ofstream(target) << "[General]\nintensity=0.25\n";
  fs::create_symlink(target, file());
  auto settings = defaults();
  EXPECT_EQ(settings.doubleForKey("intensity"), 0.25);
  settings.setDouble("intensity", 2.0);
  // Reading follows the link, but saving puts a regular file in the link's place, so the target
  // keeps its old value.
  EXPECT_EQ(contentOf(target), "[General]\nintensity=0.25\n");
  EXPECT_FALSE(fs::is_symlink(file()));
  EXPECT_EQ(defaults().doubleForKey("intensity"), 2.0);
}

// What the user's folder may hold instead of a settings file: each is put aside, said once,
// and the defaults start empty, at once.
TEST_F(IniFileDefaultsStorageTest, AFileThatIsNoSettingsIsSetAsideWithAWarning) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* said;
  };
  // A fixed seed gives the same noise in every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::string noise(4096, '\0');
  for (char& byte : noise) byte = static_cast<char>(random());
  const std::vector<Case> cases = {
      {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
       "not a regular file"},
      {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
       "not a regular file"},
      {"an oversize file",
       [](const fs::path& f) {
         // Ten bytes over the limit, because the header line comes on top of kMaxBytes semicolons.
         // A line starting with a semicolon is a comment, so the size alone is the reason to
         // refuse this file.
         std::ofstream(f) << "[General]\n" << std::string(IniFileDefaultsStorage::kMaxBytes, ';');
       },
       "too large a file"},
      {"random bytes", [&](const fs::path& f) { std::ofstream(f, std::ios::binary) << noise; },
       "damaged"},
      {"text that is no INI", [](const fs::path& f) { std::ofstream(f) << "intensity: 2\n"; },
       "damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(file());
    // The log line is expected to name exactly this file, so the one kept by the previous case has
    // to go first.
    fs::remove(folder_.path() / "defaults.ini.corrupt");
    c.make(file());
    // symlink_status looks at the link itself. The FIFO and the link to /dev/zero thus count as
    // not plain and are not read here: opening the FIFO would wait for a writer, and /dev/zero has
    // no end.
    const bool plainFile = fs::is_regular_file(fs::symlink_status(file()));
    const std::string before = plainFile ? contentOf(file()) : "";
    const platform::LogCapture log;
    auto settings = defaults();
    ASSERT_EQ(log.systemLines().size(), 1u);
    EXPECT_NE(log.systemLines()[0].find(c.said), std::string::npos) << log.systemLines()[0];
    EXPECT_NE(log.systemLines()[0].find("(kept as defaults.ini.corrupt)"), std::string::npos);
    const fs::path aside = folder_.path() / "defaults.ini.corrupt";
    // Checks that the entry itself was moved, whatever a link points to.
    EXPECT_TRUE(fs::exists(fs::symlink_status(aside)));
    if (plainFile) {
      EXPECT_EQ(contentOf(aside), before);
    }
    settings.setDouble("intensity", 1.5);
    // Once the bad file is out of the way, saving has to work without another message.
    EXPECT_EQ(log.systemLines().size(), 1u) << "saving said: " << log.systemLines().back();
    EXPECT_EQ(defaults().doubleForKey("intensity"), 1.5);
  }
}

TEST(IniTextTest, QtsEscapesAreRead) {
  const auto entries = platform::parseIni(
      "; a comment\r\n[General]\r\nquoted = \"  padded \" \r\nhex=\\x41\\x0042c\n"
      "sub\\key=\\ttab\n[%55p]\nx=@@at\ny=@String(s)\nempty=\n");
  ASSERT_TRUE(entries);
  // Spaces around the equals sign go, those inside quotes stay. A hex escape ends after four
  // digits, so \x0042c is B followed by a plain c. A backslash in a key reads as a slash, %55 in a
  // section name as U, and [General] adds no prefix.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"quoted", "  padded "}, {"hex", "ABc"}, {"sub/key", "\ttab"},
      {"Up/x", "@at"},         {"Up/y", "s"},  {"Up/empty", ""}};
  // Stops the test on a different count, since the loop indexes both lists. Entries are expected
  // in file order.
  ASSERT_EQ(entries->size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ((*entries)[i].key, expected[i].first);
    EXPECT_EQ((*entries)[i].value, expected[i].second) << expected[i].first;
  }
}

}  // namespace
