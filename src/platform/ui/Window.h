#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/AlertView.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusRing.h"
#include "platform/ui/KeyTable.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Slider.h"

namespace platform {

// The phone's screen: the top screen of the navigation stack (sliding in after a push or
// pop), the navigation bar with its back button when shown, the top alert and the keyboard's
// help. Backends draw it on a canvas of kScreenSize points and feed it touches in the same
// points and keys by the names of the key table (platform/ui/KeyTable.h).
class Window {
 public:
  static constexpr float kBarHeight = 44;
  static constexpr double kSlideDuration = 0.3;
  // A slider moves by this share of its range per arrow key.
  static constexpr float kSliderStep = 0.05f;

  explicit Window(std::shared_ptr<NavigationController> navigation);

  NavigationController& navigation() { return *navigation_; }
  void draw(Canvas& canvas, double time) const;

  void touchBegan(Point p);
  void touchMoved(Point p);
  void touchEnded(Point p);
  // The back step of the navigation bar; false when there is nowhere to go back to.
  bool goBack();
  // A key pressed (letters in upper case); false when it did nothing here.
  bool keyPressed(const std::string& key);
  // Pushes the journal of the sessions (the storyboard's screen of that identifier) over the
  // screen shown; false while the splash runs (its end pushes the observer over whatever is
  // on top), when the journal is already open, or when the storyboard has no journal.
  bool openJournal();
  static constexpr const char* kJournalScreen = "journal";
  std::shared_ptr<Control> focusedControl() const;
  // What the keys do, for a screen reader's actions too: presses a button of the screen (false
  // for a control that is no enabled button), an alert's button (false with no alert or no
  // such button), moves a slider one step (`steps` below 0: to the left).
  bool press(Control& control);
  bool pressAlertButton(int index);
  static void step(Slider& slider, int steps);
  bool isShowingHelp() const { return navigation_->isHelpShown(); }
  // The alert button the keyboard is on (the default one until Tab moves it); -1 with no alert.
  int alertFocus() const;
  bool showsBackButton() const;
  static Rect backButtonRect() { return Rect(4, 6, 90, 32); }

  struct AlertLayout {
    Rect panel;
    Rect title;
    Rect message;
    std::vector<Rect> buttons;  // by button index
  };
  static AlertLayout layoutAlert(const AlertView& alert);

  // Told of drags that start on no control (dx, dy in points since the last move): the desktop
  // turns and tilts the virtual device with them.
  void setBackgroundDragHandler(std::function<void(float dx, float dy)> handler) {
    dragHandler_ = std::move(handler);
  }

 private:
  bool alertKey(AlertView& alert, std::optional<KeyRole> role);
  bool screenKey(KeyRole role, const std::string& key);
  void drawBar(Canvas& canvas) const;
  void drawAlert(Canvas& canvas, const AlertView& alert) const;
  void drawFocus(Canvas& canvas) const;

  std::shared_ptr<NavigationController> navigation_;
  std::shared_ptr<View> touched_;
  bool backPressed_ = false;
  std::function<void(float, float)> dragHandler_;
  std::optional<Point> dragFrom_;
  FocusRing focus_;
  // The alert the keyboard was last on, and its button there.
  std::weak_ptr<AlertView> focusedAlert_;
  int alertButton_ = 0;
};

}  // namespace platform
