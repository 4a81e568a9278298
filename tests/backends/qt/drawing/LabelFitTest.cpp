/*
 * Walks the app's screens in every language of the bundle and asks each label and button it meets
 * whether its text fits. For each language the bundle is configured first, because texts are
 * looked up in the language set at that moment. Then the table of changing texts is built, and the
 * tour runs the recursive tree check on the top view at each stop. The bundle's language is shared
 * by the whole program, so the fixture sets it back to English when a test ends.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <map>
#include <vector>

#include "backends/qt/QtTestApplication.h"
#include "backends/qt/drawing/QtCanvas.h"
#include "ghost/SVGhostTables.h"
#include "platform/exec/Random.h"
#include "platform/system/Bundle.h"
#include "platform/system/Format.h"
#include "platform/system/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "support/FakePlatform.h"
#include "support/ScreenTour.h"
#include "support/SimulatedTime.h"

namespace {

const std::filesystem::path kResources = UMBRASCOPE_TEST_RESOURCES;

std::string text(const std::string& key) { return platform::Bundle::main().localizedText(key); }

// Every written word of the nine word tables, in the bundle's language.
std::vector<std::string> writtenWords() {
  // The keys are read from the English tables whatever the language, while the words come from the
  // bundle as configured now. A word therefore needs its key in the English table to be listed.
  std::vector<std::string> words;
  for (const char* table : {"Prenoms", "Places", "Month", "Weather", "Tools", "Metiers", "Emotion",
                            "Special", "Friendly"}) {
    std::string error;
    const auto keys = platform::readJsonFile(
        kResources / "locales" / "en" / (std::string(table) + ".json"), &error);
    EXPECT_TRUE(keys) << error;
    // The expectation above has already failed the test; an empty result must not be dereferenced
    // below, and the remaining tables are still worth checking.
    if (!keys) continue;
    for (const auto& [key, value] : keys->items()) {
      words.push_back(platform::Bundle::main().localizedString(key, "", table));
    }
  }
  return words;
}

// The texts a label shows at one time or another, beyond the one it has on the tour.
std::map<std::string, std::vector<std::string>> changingTexts() {
  // Keyed by label name, which is how checkTree finds the extra texts. If a label is renamed in
  // the app, its key here has to follow, or only its current text is checked.
  std::map<std::string, std::vector<std::string>> texts;
  for (const auto& row : SVGhostTables::kTypes) {
    texts["lblGInfo1"].push_back(text(row.key));
    texts["lblGInfo2"].push_back(
        platform::format("%@%d%@", {text("GhostInfo_age"), row.maxAge, text("GhostInfo_year")}));
  }
  texts["lblGInfo3"] = {text("GhostInfo_frequence") +
                        platform::Bundle::main().localizedDecimal(0.5, 4)};
  texts["lblText"] = writtenWords();
  texts["lblAccurency"] = {text("spiritism_YES"), text("spiritism_NO"),
                           text("spiritism_noQuestion"), text("spiritism_noMicrophone"),
                           text("spiritism_microphoneGone")};
  texts["lblPercent"] = {"100%"};
  // A reference into the map, so each push below lands in the entry for "lblSave" itself.
  auto& status = texts["lblSave"];
  for (const char* key : {"share_camera", "share_camera_fail", "share_other", "share_other_fail",
                          "share_copy", "share_copy_fail", "share_open", "share_open_fail"})
    status.push_back(text(key));
  status.push_back(
      platform::format(text("share_camera_where"), {"/home/someone/Pictures/Umbrascope"}));
  for (const char* network : {"Facebook", "Twitter", "Weibo"}) {
    status.push_back(platform::format(text("share_no_account"), {network}));
    status.push_back(platform::format(text("share_like_fail"), {network}));
    status.push_back(platform::format(text("share_like_done"), {network}));
  }
  return texts;
}

class LabelFitTest : public testing_support::SimulatedTimeTest {
 protected:
  LabelFitTest() { testing_support::ensureQtApplication(); }
  // The test leaves the bundle in the last language of its loop; tests that run afterwards in the
  // same program would otherwise read that one.
  ~LabelFitTest() override { platform::Bundle::configure(kResources, "en"); }
};

// Checks one view, then its subviews, depth first. `checked` is passed by reference so the whole
// recursion adds to one total, and it counts texts, not labels: "lblAccurency" with its five
// listed texts and a current one adds 6. Buttons are checked but not counted.
void checkTree(platform::View& view, const platform::Canvas& canvas,
               const std::map<std::string, std::vector<std::string>>& changing,
               const std::string& where, int& checked) {
  if (auto label = std::dynamic_pointer_cast<platform::Label>(view.shared_from_this())) {
    auto it = changing.find(label->name());
    std::vector<std::string> texts = it != changing.end() ? it->second : std::vector<std::string>{};
    // The current text joins the listed ones; an absent or empty one is left out, so a label with
    // neither adds nothing to the count.
    if (label->text() && !label->text()->empty()) texts.push_back(*label->text());
    for (const auto& t : texts) {
      EXPECT_TRUE(label->fitted(canvas, t).fits)
          << where << ": label '" << label->name() << "' cuts '" << t << "'";
      ++checked;
    }
  }
  if (auto button = std::dynamic_pointer_cast<platform::Button>(view.shared_from_this())) {
    EXPECT_TRUE(button->fittedTitle(canvas).fits)
        << where << ": button '" << button->name() << "' cuts '" << button->title() << "'";
  }
  for (const auto& sub : view.subviews()) checkTree(*sub, canvas, changing, where, checked);
}

// Each label of each screen, with the longest texts it can show (every ghost type, the oldest
// age, every written word, every status), fits at some size down to its floor, in every
// language; so does each button's title.
TEST_F(LabelFitTest, EveryLabelFitsItsLongestTextsInEveryLanguage) {
  QImage image(320, 568, QImage::Format_RGB32);
  // Declared after the image so that it is destroyed first: a painter has to end before the device
  // it paints on goes away.
  QPainter painter(&image);
  const qtbackend::QtCanvas canvas(painter);
  for (const auto& language : platform::Bundle::languages(kResources)) {
    platform::Bundle::configure(kResources, language);
    testing_support::InstalledFakePlatform fake;
    // Reseeded for each language, so that draws from this generator start alike every time and a
    // failure can be repeated.
    platform::Random::seed(3);
    const auto changing = changingTexts();
    int checked = 0;
    testing_support::tourTheScreens(executor(), [&](const std::string& stop, SVApplication& app) {
      checkTree(*app.navigation().topViewController()->view(), canvas, changing,
                language + " " + stop, checked);
    });
    // Without this floor a tour that met no labels would pass, since the expectations in checkTree
    // only run for views it finds.
    EXPECT_GT(checked, 500) << language;  // the word tables alone hold hundreds
  }
}

}  // namespace
