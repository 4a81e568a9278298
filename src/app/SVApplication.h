#pragma once

#include <memory>

#include "app/SVAppDelegate.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"

// The running application: the main storyboard (screens "init", "cam", "settings", "share",
// "spirit"; segues "cam2set", "cam2spirit"), the navigation stack with the splash screen at its
// root, and the delegate, which holds the window.
class SVApplication {
 public:
  SVApplication();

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
