#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <algorithm>
#include <map>
#include <set>

#include "backends/qt/QtTestApplication.h"
#include "backends/qt/window/DesktopWindow.h"
#include "backends/qt/window/QtAccessibleWindow.h"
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

// What a reader learns of one child: a name for every control and bar, focusable for controls
// only, a place of its own inside the window (not the whole window), a value between 0 and 100
// for sliders and bars, a press for buttons and both steps for sliders.
void expectTold(QAccessibleInterface& child, const QRect& inside) {
  const std::string name = child.text(QAccessible::Name).toStdString();
  SCOPED_TRACE(name);
  const QAccessible::Role role = child.role();
  const bool control = role == QAccessible::Button || role == QAccessible::Slider;
  const bool valued = role == QAccessible::Slider || role == QAccessible::ProgressBar;
  EXPECT_TRUE((!control && !valued) || !name.empty()) << "a control or a bar without a name";
  EXPECT_EQ(child.state().focusable, control);
  EXPECT_TRUE(inside.contains(child.rect().center()));
  // A text never stands for the whole window (a full-window dimming button may).
  if (role == QAccessible::StaticText) {
    EXPECT_NE(child.rect(), inside);
  }
  QAccessibleValueInterface* value = child.valueInterface();
  EXPECT_EQ(value != nullptr, valued);
  if (value) {
    EXPECT_GE(value->currentValue().toDouble(), value->minimumValue().toDouble());
    EXPECT_LE(value->currentValue().toDouble(), value->maximumValue().toDouble());
    EXPECT_EQ(value->maximumValue().toDouble(), 100);
  }
  QAccessibleActionInterface* actions = child.actionInterface();
  EXPECT_EQ(actions != nullptr, control);
  if (!actions) return;
  const QStringList names = actions->actionNames();
  if (role == QAccessible::Slider) {
    EXPECT_TRUE(names.contains(QAccessibleActionInterface::increaseAction()));
    EXPECT_TRUE(names.contains(QAccessibleActionInterface::decreaseAction()));
  } else {
    EXPECT_EQ(names, QStringList{QAccessibleActionInterface::pressAction()});
  }
}

// Each stop of the tour, as a screen reader walks it through Qt: the window named in the
// user's language, with a child for every control and text, each with a role, a name in that
// language (a control or a bar never without one), a state, a place of its own inside the
// window, a value for sliders and bars and actions for controls.
TEST_F(AccessibleTreeTest, ScreenReadersHearEveryScreenInTheUsersLanguage) {
  // What each stop must offer, as (role, locale key of its name).
  const std::multimap<std::string, std::pair<QAccessible::Role, std::string>> expected{
      {"splash", {QAccessible::StaticText, "splash_step3"}},
      {"splash", {QAccessible::ProgressBar, "splash_step1"}},
      {"splash", {QAccessible::ProgressBar, "splash_progress"}},
      {"observer", {QAccessible::Button, "observer_camera_name"}},
      {"observer", {QAccessible::ProgressBar, "observer_emf_level"}},
      {"observer", {QAccessible::Graphic, "observer_radar"}},
      {"help", {QAccessible::StaticText, "help_focus"}},
      {"help", {QAccessible::StaticText, "help_tilt"}},
      {"help", {QAccessible::StaticText, "help_video"}},
      {"settings", {QAccessible::Slider, "settings_intensity"}},
      {"spiritism", {QAccessible::Button, "spiritism_record_name"}},
      {"share", {QAccessible::Button, "share_save_title"}},
      {"follow", {QAccessible::Button, "share_likes_cancel"}},
      {"alert", {QAccessible::Button, "alert_ok"}},
      {"review", {QAccessible::Button, "review_later"}},
      {"journal", {QAccessible::StaticText, "journal_title"}},
      {"journal_session", {QAccessible::Button, "journal_play"}}};

  std::set<std::string> stops;
  for (const auto& [stop, thing] : expected) stops.insert(stop);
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
        heard.insert({child->role(), name});
        expectTold(*child, inside);
      }
      const auto [first, last] = expected.equal_range(stop);
      for (auto it = first; it != last; ++it) {
        const auto& [role, key] = it->second;
        EXPECT_TRUE(heard.count({role, text(key)})) << "no " << text(key);
      }
    });
    EXPECT_EQ(visited, stops) << language;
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

// What the toolkit was told, as a reader gets it: each event's kind and its source's role and
// name at the time, and a value change's value.
struct Told {
  QAccessible::Event type;
  QAccessible::Role role;
  std::string name;
  double value;
};
std::vector<Told>& told() {
  static std::vector<Told> events;
  return events;
}
void keep(QAccessibleEvent* event) {
  QAccessibleInterface* source = event->accessibleInterface();
  if (!source) return;
  const auto* change = event->type() == QAccessible::ValueChanged
                           ? static_cast<QAccessibleValueChangeEvent*>(event)
                           : nullptr;
  told().push_back({event->type(), source->role(), source->text(QAccessible::Name).toStdString(),
                    change ? change->value().toDouble() : 0});
}
bool wasTold(QAccessible::Event type, QAccessible::Role role, const std::string& name) {
  return std::any_of(told().begin(), told().end(), [&](const Told& event) {
    return event.type == type && event.role == role && event.name == name;
  });
}

// The reader is told unasked of what a user sees change: the focus moving to a named child
// (on the observer, the camera button first), a slider's value as the keys or the reader's
// own actions move it, a screen, an alert and a live text coming up, each as a notification
// shown. The keys and the reader's actions go the same way.
TEST_F(AccessibleTreeTest, ReadersAreToldOfFocusValuesAndNews) {
  testing_support::InstalledFakePlatform fake;
  platform::Random::seed(3);
  qtbackend::QtAccessibleWindow::setListener(keep);
  testing_support::tourTheScreens(executor(), [&](const std::string& stop, SVApplication& app) {
    SCOPED_TRACE(stop);
    qtbackend::DesktopWindow window(app.window());
    auto* reader = dynamic_cast<qtbackend::QtAccessibleWindow*>(
        QAccessible::queryAccessibleInterface(&window));
    ASSERT_NE(reader, nullptr);
    told().clear();
    reader->update();
    // News of one look come in one announcement.
    const auto announced = [&](const std::string& words) {
      return std::any_of(told().begin(), told().end(), [&](const Told& event) {
        return event.type == QAccessible::ObjectShow && event.role == QAccessible::Notification &&
               event.name.find(words) != std::string::npos;
      });
    };
    if (stop == "observer") {
      EXPECT_TRUE(announced(text("screen_observer")));
      // The ghost's panel is up: its help badge comes first.
      for (const char* name : {"observer_help_name", "observer_camera_name"}) {
        app.window()->keyPressed("Tab");
        reader->update();
        EXPECT_TRUE(wasTold(QAccessible::Focus, QAccessible::Button, text(name))) << name;
      }
    } else if (stop == "settings") {
      EXPECT_TRUE(announced(text("screen_settings")));
      app.window()->keyPressed("Tab");
      app.window()->keyPressed("Right");
      reader->update();
      QAccessibleInterface* slider = reader->focusChild();
      ASSERT_NE(slider, nullptr);
      EXPECT_TRUE(wasTold(QAccessible::Focus, QAccessible::Slider, text("settings_intensity")));
      // Whole percentages come whole: a reader says 55, not 54.99999.
      EXPECT_EQ(slider->valueInterface()->currentValue().toDouble(), 55);
      slider->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
      slider->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
      EXPECT_EQ(slider->valueInterface()->currentValue().toDouble(), 45);
      told().clear();
      slider->valueInterface()->setCurrentValue(50.0);
      ASSERT_FALSE(told().empty());
      EXPECT_EQ(told().back().type, QAccessible::ValueChanged);
      EXPECT_EQ(told().back().value, 50);
    } else if (stop == "spiritism") {
      // No microphone here: the screen says so at once, and again after a question.
      EXPECT_TRUE(announced(text("screen_spiritism")));
      EXPECT_TRUE(announced(text("spiritism_noMicrophone")));
      QAccessibleInterface* record = nullptr;
      for (int i = 0; i < reader->childCount(); ++i) {
        if (reader->child(i)->text(QAccessible::Name).toStdString() ==
            text("spiritism_record_name"))
          record = reader->child(i);
      }
      ASSERT_NE(record, nullptr);
      record->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
      told().clear();
      executor().runFor(15);
      reader->update();
      EXPECT_TRUE(announced(text("spiritism_noMicrophone")));
    } else if (stop == "help") {
      EXPECT_TRUE(announced(text("help_title")));
      EXPECT_TRUE(announced(text("help_video")));
    } else if (stop == "alert") {
      EXPECT_TRUE(wasTold(QAccessible::Focus, QAccessible::Button, text("alert_ok")));
      EXPECT_TRUE(announced(text("alert_error")));
    }
  });
  qtbackend::QtAccessibleWindow::setListener(nullptr);
}

}  // namespace
