/*
 * Wires the app's screens together and starts them. The constructor fills the storyboard first,
 * then instantiates the named screen as the root of the navigation stack, and finally gives the
 * delegate a window around that stack. Launching goes through the delegate, whose answer decides
 * whether navigation starts.
 */
#include "app/SVApplication.h"

#include "observer/SVSettingsViewController.h"
#include "observer/SVViewController.h"
#include "review/JournalViewController.h"
#include "review/SessionViewController.h"
#include "sharing/SVShareViewController.h"
#include "spiritism/SVSpiritismViewController.h"
#include "splash/SVInitViewController.h"

SVApplication::SVApplication(const std::string& firstScreen)
    : storyboard_(std::make_shared<platform::Storyboard>()) {
  storyboard_->registerScreen("init", [] { return std::make_shared<SVInitViewController>(); });
  storyboard_->registerScreen("cam", [] { return std::make_shared<SVViewController>(); });
  storyboard_->registerScreen("settings",
                              [] { return std::make_shared<SVSettingsViewController>(); });
  storyboard_->registerScreen("share", [] { return std::make_shared<SVShareViewController>(); });
  storyboard_->registerScreen("spirit",
                              [] { return std::make_shared<SVSpiritismViewController>(); });
  storyboard_->registerScreen("journal",
                              [] { return std::make_shared<review::JournalViewController>(); });
  storyboard_->registerScreen("journal_session",
                              [] { return std::make_shared<review::SessionViewController>(); });
  storyboard_->registerSegue("cam2set", "settings");
  storyboard_->registerSegue("cam2spirit", "spirit");
  // Needs the registrations above: `firstScreen` is one of their identifiers, so a screen
  // registered after this point could not be the root.
  navigation_ =
      std::make_shared<platform::NavigationController>(storyboard_->instantiate(firstScreen));
  delegate_.setWindow(std::make_shared<platform::Window>(navigation_));
}

void SVApplication::launch() {
  // A false answer from the delegate leaves the navigation stack unstarted.
  if (delegate_.didFinishLaunching()) navigation_->start();
}
