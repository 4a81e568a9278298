#pragma once

#include <memory>
#include <string>

#include "app/SVAppDelegate.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"

// The running application: the main storyboard (screens "init", "cam", "settings", "share",
// "spirit", "journal", "journal_session"; segues "cam2set", "cam2spirit"), the navigation
// stack with the splash screen at its root (or another screen named by its identifier: the
// journal, to look back without hunting), and the delegate, which holds the window.
class SVApplication {
 public:
  explicit SVApplication(const std::string& firstScreen = "init");

  // Shows the first screen. The random source must be seeded before.
  void launch();

  platform::Storyboard& storyboard() { return *storyboard_; }
  platform::NavigationController& navigation() { return *navigation_; }
  const std::shared_ptr<platform::Window>& window() const { return delegate_.window(); }
  SVAppDelegate& delegate() { return delegate_; }

 private:
  std::shared_ptr<platform::Storyboard> storyboard_;
  std::shared_ptr<platform::NavigationController> navigation_;
  SVAppDelegate delegate_;
};
