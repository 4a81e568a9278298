#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/AlertView.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/NavigationController.h"

namespace platform {

// The phone's screen: the top screen of the navigation stack (sliding in after a push or
// pop), the navigation bar with its back button when shown, and the top alert. Backends draw
// it on a canvas of kScreenSize points and feed it touches in the same points.
class Window {
 public:
  static constexpr float kBarHeight = 44;
  static constexpr double kSlideDuration = 0.3;

  explicit Window(std::shared_ptr<NavigationController> navigation);

  NavigationController& navigation() { return *navigation_; }
  void draw(Canvas& canvas, double time) const;

  void touchBegan(Point p);
  void touchMoved(Point p);
  void touchEnded(Point p);
  // The back step of the navigation bar; false when there is nowhere to go back to.
  bool goBack();
  // Told of drags that start on no control (dx, dy in points since the last move): the desktop
  // turns and tilts the virtual device with them.
  void setBackgroundDragHandler(std::function<void(float dx, float dy)> handler) {
    dragHandler_ = std::move(handler);
  }

 private:
  struct AlertLayout {
    Rect panel;
    Rect title;
    Rect message;
    std::vector<Rect> buttons;
  };
  static AlertLayout layoutAlert(const AlertView& alert);
  void drawBar(Canvas& canvas) const;
  void drawAlert(Canvas& canvas, const AlertView& alert) const;
  Rect backButtonRect() const { return Rect(4, 6, 90, 32); }
  bool barShowsBack() const;

  std::shared_ptr<NavigationController> navigation_;
  std::shared_ptr<View> touched_;
  bool backPressed_ = false;
  std::function<void(float, float)> dragHandler_;
  std::optional<Point> dragFrom_;
};

}  // namespace platform
