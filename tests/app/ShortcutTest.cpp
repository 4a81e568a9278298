#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "platform/exec/Random.h"
#include "platform/ui/FocusRing.h"
#include "platform/ui/HelpOverlay.h"
#include "platform/ui/KeyTable.h"
#include "support/FakePlatform.h"
#include "support/ScreenTour.h"
#include "support/SimulatedTime.h"

namespace {

class ShortcutTest : public testing_support::SimulatedTimeTest {};

// The shortcuts the screens give their controls are keys of the table, and each letter the
// table lists is some control's shortcut: --help and the manual name every letter that acts,
// and none that does nothing.
TEST_F(ShortcutTest, TheTablesLettersAreTheScreensShortcuts) {
  testing_support::InstalledFakePlatform fake;
  platform::Random::seed(3);
  std::set<std::string> shortcuts;
  testing_support::tourTheScreens(executor(), [&](const std::string&, SVApplication& app) {
    for (const auto& control :
         platform::FocusRing::stops(*app.navigation().topViewController()->view())) {
      if (!control->shortcut().empty()) shortcuts.insert(control->shortcut());
    }
  });
  std::set<std::string> keys;
  std::set<std::string> letters;
  for (const platform::KeyInfo& key : platform::keyTable()) {
    if (!key.forAppWindow()) continue;
    keys.emplace(key.name);
    if (key.role == platform::KeyRole::Shortcut) letters.emplace(key.name);
  }
  for (const auto& shortcut : shortcuts) EXPECT_TRUE(keys.count(shortcut)) << shortcut;
  for (const auto& letter : letters) EXPECT_TRUE(shortcuts.count(letter)) << letter;
}

// The keyboard help (F1), over the screens, names every key of the table as --help writes it:
// each line starts with its keys ("Escape, Backspace: ..."), a shortcut's on its screen.
TEST_F(ShortcutTest, TheKeyboardHelpNamesEveryKey) {
  testing_support::InstalledFakePlatform fake;
  platform::Random::seed(3);
  std::set<std::string> named;
  testing_support::tourTheScreens(executor(), [&](const std::string&, SVApplication& app) {
    for (const auto& line :
         platform::HelpOverlay::lines(*app.navigation().topViewController()->view())) {
      std::stringstream keys(line.substr(0, line.find(':')));
      std::string key;
      while (std::getline(keys, key, ',')) named.insert(key.substr(key.find_first_not_of(' ')));
    }
  });
  for (const platform::KeyInfo& key : platform::keyTable()) {
    EXPECT_TRUE(named.count(std::string(key.label()))) << key.label();
  }
}

}  // namespace
