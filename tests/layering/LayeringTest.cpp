#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

// The whole source tree against the table the build wrote.
TEST(LayeringTest, EverySourceKeepsToItsLayer) {
  const LayerRules rules = LayerRules::fromTable(UMBRASCOPE_LAYER_TABLE);
  ASSERT_FALSE(rules.empty()) << "no layer table at " << UMBRASCOPE_LAYER_TABLE;
  const fs::path src = fs::path(UMBRASCOPE_SOURCE_DIR) / "src";
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const auto extension = entry.path().extension();
    if (extension != ".h" && extension != ".cpp") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    for (const auto& finding :
         rules.check(entry.path().lexically_relative(src).string(), text.str())) {
      ADD_FAILURE() << finding;
    }
    ++files;
  }
  EXPECT_GT(files, 300u);
}

}  // namespace
