#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The user's documents folder of the app, where archives are kept: the platform's, else
// $XDG_DATA_HOME/umbrascope, else ~/.local/share/umbrascope.
class ECDocuments {
 public:
  // Nothing when the platform names none and neither variable gives an absolute folder.
  static std::optional<std::filesystem::path> directory();
  // The file of that name in the folder. A name is a plain file name: one that would reach
  // outside the folder ("..", "a/b", "") answers nothing.
  static std::optional<std::filesystem::path> fileNamed(const std::string& name);
};
