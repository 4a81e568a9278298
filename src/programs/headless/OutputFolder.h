#pragma once

#include <filesystem>
#include <string>

#include "platform/system/Problem.h"

namespace headless {

// The folders a headless run writes into, made ready before anything runs.
struct OutputFolder {
  std::filesystem::path out;
  std::filesystem::path speech;  // OUT/speech unless --speech-out named another
  std::filesystem::path config;  // OUT/config unless --config-dir named another
  // The folder may hold a previous run: refused unless this run may replace that run's own
  // files (and only those); the default folder of the demo is always replaced.
  bool replacePreviousRun = false;

  // Makes the folders and clears what crashed writes left in them, or answers why it cannot,
  // naming the option.
  platform::Problem prepare() const;

  // Whether `out` holds what an earlier run wrote.
  bool holdsPreviousRun() const;

 private:
  void removePreviousRun() const;
};

}  // namespace headless
