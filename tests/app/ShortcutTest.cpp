#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/exec/Random.h"
#include "platform/ui/FocusRing.h"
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

}  // namespace
