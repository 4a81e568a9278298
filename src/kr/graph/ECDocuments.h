#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The user's documents folder of the app, where archives are kept:
// $XDG_DATA_HOME/umbrascope, else ~/.local/share/umbrascope.
class ECDocuments {
 public:
  // Nothing when neither variable gives an absolute folder (or the one set by tests).
  static std::optional<std::filesystem::path> directory();
  // Tests point the folder elsewhere; nothing goes back to the default.
  static void setDirectory(std::optional<std::filesystem::path> directory);
  // The file of that name in the folder. A name is a plain file name: one that would reach
  // outside the folder ("..", "a/b", "") answers nothing.
  static std::optional<std::filesystem::path> fileNamed(const std::string& name);
};
