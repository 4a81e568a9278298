#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/LayerAnimation.h"

namespace platform {

// A rectangle of the screen with subviews, drawn back to front. Views belong to the main
// thread. Each view draws its own content on a Canvas, so the renderer only walks the tree.
class View : public std::enable_shared_from_this<View> {
 public:
  View() = default;
  explicit View(const Rect& frame) : frame_(frame) {}
  virtual ~View() = default;
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  // Frame in the superview's coordinates; bounds in the view's own.
  const Rect& frame() const { return frame_; }
  void setFrame(const Rect& frame) { frame_ = frame; }
  Rect bounds() const { return Rect(0, 0, frame_.width(), frame_.height()); }
  Point center() const { return {frame_.midX(), frame_.midY()}; }
  void setCenter(const Point& c);

  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden) { hidden_ = hidden; }
  float alpha() const { return alpha_; }
  void setAlpha(float alpha) { alpha_ = alpha; }
  const Color& backgroundColor() const { return background_; }
  void setBackgroundColor(const Color& color) { background_ = color; }
  float cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(float radius) { cornerRadius_ = radius; }
  bool clipsToBounds() const { return clips_; }
  void setClipsToBounds(bool clips) { clips_ = clips; }

  // The outlet name of the view in its scene; scenarios and tests find views by it.
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  void addSubview(std::shared_ptr<View> view);
  void removeFromSuperview();
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  View* superview() const { return superview_; }
  // Depth-first search of this view and its subviews by outlet name.
  std::shared_ptr<View> findByName(const std::string& name);
  // Converts a point of this view into the coordinates of `ancestor` (nullptr: the root).
  Point convertToAncestor(Point p, const View* ancestor) const;

  // Asks for a redraw; the renderer repaints whole frames, so this is a counter for tests and
  // a hint to the window.
  void setNeedsDisplay() { ++displayRequests_; }
  unsigned displayRequests() const { return displayRequests_; }

  // Layer animations, keyed: adding under a key in use replaces the running one.
  void addAnimation(const std::string& key, LayerAnimation animation);
  const LayerAnimation* animationForKey(const std::string& key) const;
  // Presented rotation (radians) and scale at clock time t, with every animation applied.
  float presentedRotation(double t) const;
  float presentedScale(double t) const;

  // What a screen reader calls the view, in the user's language; empty for a view it passes
  // over. Subclasses with a text of their own answer it when no label was set.
  virtual std::string accessibleName() const { return accessibilityLabel_; }
  void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }
  // A view whose words a screen reader says unasked when they change (an answer, a ghost's
  // direction), as a live region is.
  bool isAccessibilityLive() const { return accessibilityLive_; }
  void setAccessibilityLive(bool live) { accessibilityLive_ = live; }
  // The level, 0 to 1, that a view of pictures shows (a meter); none for other views.
  std::optional<float> accessibilityLevel() const { return accessibilityLevel_; }
  void setAccessibilityLevel(std::optional<float> level) { accessibilityLevel_ = level; }

  // Draws the view's own content (not its background or subviews) in its bounds.
  virtual void draw(Canvas& canvas) const;
  // Whether that content covers all of its bounds with opaque pixels.
  virtual bool drawsOpaquely() const { return false; }
  // Whether the view, as drawn at time t, covers its frame with opaque pixels: its background
  // or its content.
  bool coversFrame(double t) const;

  // Touch handling: a view that answers true receives the touch's later events.
  virtual bool acceptsTouches() const { return false; }
  virtual void touchBegan(Point) {}
  virtual void touchMoved(Point) {}
  virtual void touchEnded(Point, bool /*inside*/) {}
  bool isUserInteractionEnabled() const { return interaction_; }
  void setUserInteractionEnabled(bool enabled) { interaction_ = enabled; }
  // The deepest visible view under `p` (in this view's coordinates) that accepts touches.
  std::shared_ptr<View> hitTest(Point p);

 private:
  Rect frame_;
  bool hidden_ = false;
  float alpha_ = 1;
  Color background_ = Color::clear();
  float cornerRadius_ = 0;
  bool clips_ = false;
  bool interaction_ = true;
  std::string name_;
  std::string accessibilityLabel_;
  bool accessibilityLive_ = false;
  std::optional<float> accessibilityLevel_;
  std::vector<std::shared_ptr<View>> subviews_;
  View* superview_ = nullptr;
  unsigned displayRequests_ = 0;
  std::map<std::string, LayerAnimation> animations_;
};

// Makes a view of type T with the frame, names it (its outlet name) and adds it to `parent`.
template <typename T>
std::shared_ptr<T> addNamedSubview(View& parent, const std::string& name, const Rect& frame) {
  auto view = std::make_shared<T>(frame);
  view->setName(name);
  parent.addSubview(view);
  return view;
}

}  // namespace platform
