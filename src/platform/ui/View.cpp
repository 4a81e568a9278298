/*
 * Maintains the view tree and answers questions about it: where a point lies, what is under a
 * touch and how a view looks at a given time. Parents own their subviews through shared pointers,
 * while the link back up is a plain pointer that adding and removing keep in step. The order of
 * the subview list is the drawing order, so hit testing walks it backwards.
 */
#include "platform/ui/View.h"

#include <algorithm>

#include "platform/exec/Clock.h"

namespace platform {

void View::setCenter(const Point& c) {
  frame_.origin = {c.x - frame_.width() / 2, c.y - frame_.height() / 2};
}

void View::addSubview(std::shared_ptr<View> view) {
  if (!view || view.get() == this) return;
  // Detaching comes first because it clears superview_. A view added again to the same parent
  // moves to the end of the list, in front of its siblings.
  view->removeFromSuperview();
  view->superview_ = this;
  subviews_.push_back(std::move(view));
}

void View::removeFromSuperview() {
  if (!superview_) return;
  auto& siblings = superview_->subviews_;
  superview_ = nullptr;
  // Keep this view alive until it is out of the list: the list may hold its last reference.
  auto self = shared_from_this();
  siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                [this](const auto& v) { return v.get() == this; }),
                 siblings.end());
}

std::shared_ptr<View> View::findByName(const std::string& name) {
  if (name_ == name) return shared_from_this();
  for (auto& sub : subviews_) {
    if (auto found = sub->findByName(name)) return found;
  }
  return nullptr;
}

Point View::convertToAncestor(Point p, const View* ancestor) const {
  const View* v = this;
  while (v && v != ancestor) {
    // The ancestor's own origin is not added; with nullptr the walk goes past the root and adds
    // the root's origin too.
    p.x += v->frame_.x();
    p.y += v->frame_.y();
    v = v->superview_;
  }
  return p;
}

void View::addAnimation(const std::string& key, LayerAnimation animation) {
  // Any begin time set by the caller is overwritten, so times passed to the presented values must
  // come from the same clock.
  animation.beginTime = Clock::now();
  animations_[key] = std::move(animation);
}

const LayerAnimation* View::animationForKey(const std::string& key) const {
  auto it = animations_.find(key);
  return it == animations_.end() ? nullptr : &it->second;
}

bool View::coversFrame(double t) const {
  // Rounded corners rule out the background but not opaque content, and any turn or scale rules
  // out both.
  return !hidden_ && alpha_ >= 1 &&
         ((background_.alpha >= 1 && cornerRadius_ <= 0) || drawsOpaquely()) &&
         presentedRotation(t) == 0 && presentedScale(t) == 1;
}

float View::presentedRotation(double t) const {
  double angle = 0;
  for (const auto& [key, animation] : animations_) {
    if (animation.keyPath != "transform.rotation") continue;
    // Values are not summed: with several rotations running, the last in key order wins.
    if (auto v = animation.presentedValue(t, 0.0)) angle = *v;
  }
  return static_cast<float>(angle);
}

float View::presentedScale(double t) const {
  double scale = 1;
  for (const auto& [key, animation] : animations_) {
    if (animation.keyPath != "transform") continue;
    if (auto v = animation.presentedValue(t, 1.0)) scale = *v;
  }
  return static_cast<float>(scale);
}

void View::draw(Canvas&) const {}

std::shared_ptr<View> View::hitTest(Point p) {
  if (hidden_ || alpha_ <= 0.01f || !interaction_) return nullptr;
  // A subview's part outside these bounds gets no touches, even where it is drawn.
  if (!bounds().contains(p)) return nullptr;
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    const Point local{p.x - (*it)->frame_.x(), p.y - (*it)->frame_.y()};
    if (auto hit = (*it)->hitTest(local)) return hit;
  }
  return acceptsTouches() ? shared_from_this() : nullptr;
}

}  // namespace platform
