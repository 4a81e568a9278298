#include <gtest/gtest.h>

#include <QAccessible>
#include <map>
#include <set>

#include "backends/qt/QtTestApplication.h"
#include "backends/qt/window/DesktopWindow.h"
#include "platform/exec/Random.h"
#include "platform/system/Bundle.h"
#include "support/FakePlatform.h"
#include "support/ScreenTour.h"
#include "support/SimulatedTime.h"

namespace {

const std::filesystem::path kResources = UMBRASCOPE_TEST_RESOURCES;

class AccessibleTreeTest : public testing_support::SimulatedTimeTest {
 protected:
  AccessibleTreeTest() { testing_support::ensureQtApplication(); }
  ~AccessibleTreeTest() override { platform::Bundle::configure(kResources, "en"); }
};

std::string text(const std::string& key) { return platform::Bundle::main().localizedText(key); }

// Each stop of the tour, as a screen reader walks it through Qt: the window named in the
// user's language, with a child for every control and text, each with a role, a name in that
// language (a control never without one), a state and a place inside the window.
TEST_F(AccessibleTreeTest, ScreenReadersHearEveryScreenInTheUsersLanguage) {
  // One thing each stop must offer, as (role, locale key of its name).
  const std::map<std::string, std::pair<QAccessible::Role, std::string>> expected{
      {"splash", {QAccessible::StaticText, "splash_step3"}},
      {"observer", {QAccessible::Button, "observer_camera_name"}},
      {"help", {QAccessible::StaticText, "help_focus"}},
      {"settings", {QAccessible::Slider, "settings_intensity"}},
      {"spiritism", {QAccessible::Button, "spiritism_record_name"}},
      {"share", {QAccessible::Button, "share_save_title"}},
      {"follow", {QAccessible::Button, "share_likes_cancel"}},
      {"alert", {QAccessible::Button, "alert_ok"}},
      {"review", {QAccessible::Button, "review_later"}},
      {"journal", {QAccessible::StaticText, "journal_title"}},
      {"journal_session", {QAccessible::Button, "journal_play"}}};
  for (const auto& language : platform::Bundle::languages(kResources)) {
    platform::Bundle::configure(kResources, language);
    testing_support::InstalledFakePlatform fake;
    platform::Random::seed(3);
    std::set<std::string> visited;
    testing_support::tourTheScreens(executor(), [&](const std::string& stop, SVApplication& app) {
      SCOPED_TRACE(language + " " + stop);
      visited.insert(stop);
      qtbackend::DesktopWindow window(app.window());
      window.resize(320, 568);
      window.show();
      QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window);
      ASSERT_NE(root, nullptr);
      EXPECT_EQ(root->role(), QAccessible::Window);
      EXPECT_EQ(root->text(QAccessible::Name).toStdString(), text("window_title"));
      const QRect inside = root->rect();
      std::set<std::pair<QAccessible::Role, std::string>> heard;
      for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(child->isValid());
        EXPECT_EQ(child->parent(), root);
        EXPECT_EQ(root->indexOfChild(child), i);
        const std::string name = child->text(QAccessible::Name).toStdString();
        const bool control =
            child->role() == QAccessible::Button || child->role() == QAccessible::Slider;
        EXPECT_TRUE(!control || !name.empty()) << "a control without a name";
        EXPECT_EQ(child->state().focusable, control) << name;
        EXPECT_TRUE(inside.contains(child->rect().center())) << name;
        heard.insert({child->role(), name});
      }
      const auto& [role, key] = expected.at(stop);
      EXPECT_TRUE(heard.count({role, text(key)})) << "no " << text(key);
    });
    EXPECT_EQ(visited.size(), expected.size()) << language;
  }
}

// Tab moves the screen reader's focus with the focus ring.
TEST_F(AccessibleTreeTest, TheFocusedChildFollowsTab) {
  testing_support::InstalledFakePlatform fake;
  platform::Random::seed(3);
  testing_support::tourTheScreens(executor(), [&](const std::string& stop, SVApplication& app) {
    if (stop != "settings") return;
    qtbackend::DesktopWindow window(app.window());
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window);
    EXPECT_EQ(root->focusChild(), nullptr);
    app.window()->keyPressed("Tab");
    QAccessibleInterface* focused = root->focusChild();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->role(), QAccessible::Slider);
    EXPECT_TRUE(focused->state().focused);
    EXPECT_EQ(focused->text(QAccessible::Name).toStdString(), text("settings_intensity"));
  });
}

}  // namespace
