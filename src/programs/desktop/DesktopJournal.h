#pragma once

#include <filesystem>
#include <memory>

#include "journal/SessionJournal.h"

struct LaunchOptions;

namespace desktop {

// The window's session kept as a journal: a folder of its own in the user's session store,
// the installed platform's event sink while the window runs, and the store held within the
// user's bound (the oldest sessions removed, never this one). Made with the platform
// installed; without a folder to write in, the session runs unkept and says so.
class DesktopJournal {
 public:
  explicit DesktopJournal(const LaunchOptions& options);
  ~DesktopJournal();  // ends the session and takes the sink back
  DesktopJournal(const DesktopJournal&) = delete;
  DesktopJournal& operator=(const DesktopJournal&) = delete;

  // A movie of the session begun, or ended in `file` (empty when none was saved).
  void recording(bool started, const std::filesystem::path& file);

 private:
  std::shared_ptr<journal::SessionJournal> journal_;
};

}  // namespace desktop
