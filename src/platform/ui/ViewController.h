#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

namespace platform {

class NavigationController;
class Storyboard;

// The screen size every scene is laid out for, in points (a 4-inch phone held upright).
inline constexpr Size kScreenSize{320, 568};

struct StoryboardSegue;

// One screen. Its view is loaded on first use: loadView() (which builds the scene through
// loadScene(), the part an interface file plays on the phone), then viewDidLoad().
class ViewController : public std::enable_shared_from_this<ViewController> {
 public:
  ViewController() = default;
  virtual ~ViewController() = default;
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  // Loads the view if needed.
  std::shared_ptr<View> view();

  // Life cycle. Subclasses call the base operation where the screen's order says so.
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool /*animated*/) {}
  virtual void viewDidAppear(bool /*animated*/) {}
  virtual void viewWillDisappear(bool /*animated*/) {}
  virtual void viewDidDisappear(bool /*animated*/) {}
  virtual void didReceiveMemoryWarning() {}
  virtual void prepareForSegue(const StoryboardSegue& /*segue*/) {}

  // The screen's name in logs and events ("splash", "observer", ...).
  virtual std::string screenName() const { return "screen"; }
  // Shown in the navigation bar.
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }

  NavigationController* navigationController() const { return navigation_; }
  void setNavigationController(NavigationController* navigation) { navigation_ = navigation; }
  Storyboard* storyboard() const { return storyboard_; }
  void setStoryboard(Storyboard* storyboard) { storyboard_ = storyboard; }
  // Performs a segue of the storyboard this screen came from.
  void performSegue(const std::string& identifier);
  // The outlet names of this screen's scene, laid out on a scratch view (use on a fresh
  // screen: its outlets are connected to the scratch scene).
  std::vector<std::string> sceneOutletNames();

 protected:
  // Builds the scene's views and connects the outlets; called by loadView().
  virtual void loadScene(View& /*root*/) {}

 private:
  std::shared_ptr<View> view_;
  std::string title_;
  NavigationController* navigation_ = nullptr;
  Storyboard* storyboard_ = nullptr;
};

}  // namespace platform
