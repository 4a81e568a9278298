#pragma once

#include <memory>

#include "platform/ui/Window.h"

// The application delegate: the window and the first screen come from the main storyboard,
// so launching answers YES and does nothing else.
class SVAppDelegate {
 public:
  bool didFinishLaunching() { return true; }
  void applicationWillResignActive() {}
  void applicationDidEnterBackground() {}
  void applicationWillEnterForeground() {}
  void applicationDidBecomeActive() {}
  void applicationWillTerminate() {}

  const std::shared_ptr<platform::Window>& window() const { return window_; }
  void setWindow(std::shared_ptr<platform::Window> window) { window_ = std::move(window); }

 private:
  std::shared_ptr<platform::Window> window_;
};
