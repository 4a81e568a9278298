#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "layering/LayerRules.h"

namespace {

namespace fs = std::filesystem;
using layering::LayerRules;

LayerRules smallTable() {
  return LayerRules(
      {{"platform/exec", {"platform/exec"}},
       {"platform/ui", {"platform/ui", "platform/exec"}},
       {"ghost", {"ghost", "platform/ui", "platform/exec"}},
       {"observer", {"observer", "ghost", "platform/ui", "platform/exec"}},
       {"backends/qt", {"backends/qt", "platform/ui", "platform/exec"}},
       {"programs", {"programs", "observer", "ghost", "platform/ui", "platform/exec"}}});
}

TEST(LayerRulesTest, FindsEachKindOfBrokenRule) {
  struct Case {
    const char* file;
    const char* text;
    std::size_t findings;
  };
  const Case cases[] = {
      // Down the table, from the layer's own folder, system and third-party headers: fine.
      {"ghost/SVGhost.cpp",
       "#include \"ghost/SVGhost.h\"\n#include \"platform/exec/Clock.h\"\n#include <vector>\n", 0},
      // Up the table or sideways.
      {"ghost/SVGhost.cpp", "#include \"observer/SVViewController.h\"\n", 1},
      {"platform/exec/Timer.cpp", "#  include \"platform/ui/View.h\"\n", 1},
      // A folder the table does not know, as a file's home or as an include.
      {"elsewhere/Thing.cpp", "", 1},
      {"ghost/SVGhost.cpp", "#include \"elsewhere/Thing.h\"\n", 1},
      // Qt outside its drivers; inside them it is fine.
      {"observer/SVViewController.cpp", "#include <QImage>\n", 1},
      {"backends/qt/QtPlatform.cpp", "#include <QPainter>\n", 0},
      {"backends/qt/drawing/QtCanvas.cpp", "#include <QPainter>\n", 0},
      // Clocks: above the platform no, in the platform and in the programs yes.
      {"observer/SVViewController.cpp", "auto t = std::chrono::steady_clock::now();\n", 1},
      {"ghost/SVGhost.cpp", "long now = std::time(nullptr);\n", 1},
      {"platform/exec/Timer.cpp", "auto t = std::chrono::steady_clock::now();\n", 0},
      {"programs/main.cpp", "unsigned seed = std::time(nullptr);\n", 0},
  };
  const LayerRules rules = smallTable();
  for (const auto& c : cases) {
    EXPECT_EQ(rules.check(c.file, c.text).size(), c.findings) << c.file << ": " << c.text;
  }
}

TEST(LayerRulesTest, NamesTheFileTheLineAndTheEdge) {
  const auto found = smallTable().check(
      "ghost/SVGhost.cpp", "#include \"ghost/SVGhost.h\"\n#include \"observer/X.h\"\n");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], "ghost/SVGhost.cpp:2: ghost may not include from observer (observer/X.h)");
}

// A build without some layers still names their headers where it leaves them out (an include
// under #ifdef); those are not judged, anything else is.
TEST(LayerRulesTest, IncludesFromAFolderLeftOutOfTheBuildAreNotJudged) {
  LayerRules rules = smallTable();
  rules.leaveOut({"backends/sound", "programs/desktop"});
  const std::pair<const char*, std::size_t> cases[] = {
      {"#include \"backends/sound/Speaker.h\"\n", 0},
      {"#include \"programs/desktop/DesktopProgram.h\"\n", 0},
      {"#include \"elsewhere/Thing.h\"\n", 1},
      {"#include \"backends/qt/QtPlatform.h\"\n", 1},
  };
  for (const auto& [text, findings] : cases) {
    EXPECT_EQ(rules.check("programs/main.cpp", text).size(), findings) << text;
  }
}

// A file's folder, relative to src/, as the table names it.
std::string folderOf(const fs::path& file, const fs::path& src) {
  return file.parent_path().lexically_relative(src).string();
}

// The sources of the folders the build's table names, against it. A build without Qt leaves out
// the Qt drivers and the desktop program: their files, and the includes of their headers, are
// judged by the builds that have them; a build with Qt has every folder in its table.
TEST(LayeringTest, EverySourceKeepsToItsLayer) {
  LayerRules rules = LayerRules::fromTable(UMBRASCOPE_LAYER_TABLE);
  ASSERT_FALSE(rules.empty()) << "no layer table at " << UMBRASCOPE_LAYER_TABLE;
  const fs::path src = fs::path(UMBRASCOPE_SOURCE_DIR) / "src";
  const std::set<std::string> tabled = rules.folders();
  std::vector<fs::path> sources;
  std::set<std::string> leftOut;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const auto extension = entry.path().extension();
    if (extension != ".h" && extension != ".cpp") continue;
    const std::string folder = folderOf(entry.path(), src);
    if (tabled.count(folder)) {
      sources.push_back(entry.path());
    } else {
      leftOut.insert(folder);
    }
  }
#ifdef UMBRASCOPE_HAVE_QT
  EXPECT_TRUE(leftOut.empty()) << "a folder of sources not in the table: " << *leftOut.begin();
#endif
  rules.leaveOut(leftOut);

  for (const auto& file : sources) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    for (const auto& finding : rules.check(file.lexically_relative(src).string(), text.str())) {
      ADD_FAILURE() << finding;
    }
  }
  EXPECT_GT(sources.size(), 300u);
}

}  // namespace
