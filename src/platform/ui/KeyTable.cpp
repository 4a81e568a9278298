/*
 * Holds the one table of keys that key handling, the keyboard help and the command-line listing
 * read. appWindowRole looks a name up for the app's window, while keyLines joins neighbouring rows
 * into printable lines. The order of rows therefore matters for both listings.
 */
#include "platform/ui/KeyTable.h"

#include <algorithm>

namespace platform {
namespace {

using enum KeyRole;

// Texts used by several rows are named once, because keyLines joins rows only when their usage is
// equal character for character.
constexpr std::string_view kFocus = "move the focus between the controls of the screen";
constexpr std::string_view kPress =
    "press the control in focus (in an alert, Return takes its default)";
constexpr std::string_view kBack = "go back, or cancel an alert";
constexpr std::string_view kArrows = "move the slider in focus, or turn the device";

// The keyboard help lists its lines in this order too.
constexpr KeyInfo kKeys[] = {
    {"Tab", NextControl, kFocus, "help_focus"},
    {"Backtab", PreviousControl, kFocus, "help_focus", "Shift+Tab"},
    {"Space", Press, kPress, "help_press"},
    {"Return", Press, kPress, "help_press"},
    {"Escape", Cancel, kBack, "help_back"},
    {"Backspace", Back, kBack, "help_back"},
    {"Left", StepLeft, kArrows, "help_arrows"},
    {"Right", StepRight, kArrows, "help_arrows"},
    {"Up", Tilt, "tilt the device", "help_tilt"},
    {"Down", Tilt, "tilt the device", "help_tilt"},
    {"F1", ToggleHelp, "show or hide the keyboard help", "help_help"},
    {"P", Shortcut, "take a picture"},
    {"A", Shortcut, "ask the spirits"},
    {"G", Shortcut, "open the settings"},
    {"R", Shortcut, "record (a question on the spiritism screen)"},
    {"S", Shortcut, "save the picture (share screen)"},
    {"H", Shortcut, "share the picture (share screen)"},
    {"L", Shortcut, "follow us (share screen)"},
    {"J", OpenJournal, "open the journal of the sessions", "help_journal"},
    {"V", ToggleVideo, "record a video of the session, or stop recording", "help_video"},
    {"F11", FullScreen, "full screen", "help_fullscreen"},
    {"Q", Quit, "quit", "help_quit", "Ctrl+Q"},
};

// Takes a single ASCII capital: "a" and "F1" both fail.
bool isLetter(std::string_view name) {
  return name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z';
}

}  // namespace

// Splits the roles between the two windows. A new role must be added to one of the groups, or it
// falls through to the last return and counts as the desktop's.
bool KeyInfo::forAppWindow() const {
  switch (role) {
    case NextControl:
    case PreviousControl:
    case Press:
    case Cancel:
    case Back:
    case StepLeft:
    case StepRight:
    case ToggleHelp:
    case Shortcut:
    case OpenJournal:
      return true;
    case Tilt:
    case ToggleVideo:
    case FullScreen:
    case Quit:
      return false;
  }
  return false;
}

// The span and the string views in it refer to static data, so callers may keep them.
std::span<const KeyInfo> keyTable() { return kKeys; }

std::optional<KeyRole> appWindowRole(std::string_view name) {
  const auto row = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const KeyInfo& key) {
    // Rows of the desktop window are passed over here, not refused. F11 then ends as nothing, but
    // V and Q go on to the letter test and come out as Shortcut.
    return key.name == name && key.forAppWindow();
  });
  if (row != std::end(kKeys)) return row->role;
  // Reached by letters without a row too, so a screen can give a control the shortcut B with no
  // change to the table. J never gets here, as its own row answers OpenJournal.
  if (isLetter(name)) return Shortcut;
  return std::nullopt;
}

std::vector<KeyLine> keyLines() {
  std::vector<KeyLine> lines;
  for (const KeyInfo& key : kKeys) {
    // Compares with the last line only: Tab and Backtab become "Tab, Shift+Tab", while equal texts
    // further apart would give two lines.
    if (!lines.empty() && lines.back().usage == key.usage) {
      lines.back().keys += ", " + std::string(key.label());
    } else {
      lines.push_back({std::string(key.label()), key.usage});
    }
  }
  return lines;
}

}  // namespace platform
