#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What a key does. The app's window acts on the first ones in every run (scenarios press
// them too); the desktop window around it acts on the last ones itself.
enum class KeyRole : std::uint8_t {
  NextControl,      // the focus to the next control (or alert button)
  PreviousControl,  // and back
  Press,            // the control in focus, or the alert's button in focus
  Cancel,           // closes the help, cancels an alert, else goes back
  Back,             // goes back
  StepLeft,         // the slider in focus; unused, the desktop turns the device with it
  StepRight,
  ToggleHelp,
  Shortcut,     // the control whose shortcut it is (any letter A to Z)
  OpenJournal,  // the sessions' journal over the screen shown
  // The desktop window's own.
  Tilt,  // the desktop key handler tilts the device
  ToggleVideo,
  FullScreen,
  Quit,
};

struct KeyInfo {
  // Qt's name for it (Qt::Key_<name>), the name Window::keyPressed and scenarios know it by.
  std::string_view name;
  KeyRole role;
  // What it does, as --help and the manual say it; keys in a row with the same text share
  // one line there.
  std::string_view usage;
  // The locale key of the keyboard help's line about it; empty when the help has none.
  std::string_view helpLine = {};
  // How --help writes it when not by its name ("Shift+Tab", "Ctrl+Q").
  std::string_view shown = {};

  // The app's window takes it, in every run (scenarios may press it); else the desktop's.
  bool forAppWindow() const;
  std::string_view label() const { return shown.empty() ? name : shown; }
};

// Every key the program answers, in the order --help lists them.
std::span<const KeyInfo> keyTable();

// How the app's window takes the key `name`: the role of its row, a shortcut for any letter
// A to Z; nothing for a key that is not the app window's.
std::optional<KeyRole> appWindowRole(std::string_view name);

// The keys as --help and the manual list them: one line per text, its keys joined by commas.
struct KeyLine {
  std::string keys;
  std::string_view usage;
};
std::vector<KeyLine> keyLines();

}  // namespace platform
