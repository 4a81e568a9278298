/*
 * Works out which controls the keyboard can reach and moves the focus among them. The stops are
 * gathered from the view tree and sorted anew each time they are needed, so the ring keeps just a
 * weak reference to the focused control and need not be told when the screen changes.
 */
#include "platform/ui/FocusRing.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ViewController.h"

namespace platform {
namespace {

// Controls whose centres are this close vertically read as one row.
constexpr float kRowHeight = 24;

void collect(View& view, std::vector<std::shared_ptr<Control>>& found) {
  // Cuts off the whole subtree, whereas a control that is disabled, not focusable or off the
  // screen is skipped alone.
  if (view.isHidden() || view.alpha() <= 0.01f || !view.isUserInteractionEnabled()) return;
  if (auto control = std::dynamic_pointer_cast<Control>(view.shared_from_this())) {
    if (control->isEnabled() && control->isFocusable() && isOnScreen(view))
      found.push_back(control);
  }
  for (const auto& sub : view.subviews()) collect(*sub, found);
}

}  // namespace

bool isOnScreen(const View& view) {
  const Rect frame = frameOnScreen(view);
  return frame.x() < kScreenSize.width && frame.y() < kScreenSize.height &&
         frame.x() + frame.width() > 0 && frame.y() + frame.height() > 0;
}

Rect frameOnScreen(const View& view) {
  const Point origin = view.convertToAncestor({0, 0}, nullptr);
  return Rect(origin.x, origin.y, view.frame().width(), view.frame().height());
}

std::vector<std::shared_ptr<Control>> FocusRing::stops(View& root) {
  std::vector<std::shared_ptr<Control>> found;
  collect(root, found);
  const auto place = [](const std::shared_ptr<Control>& c) {
    const Rect frame = frameOnScreen(*c);
    // Sorts by band of 24 points, then by horizontal centre: centres at 30 and 45 both fall in
    // band 1 (1.25 and 1.875 rounded down), so the left one comes first.
    return std::pair{std::floor(frame.midY() / kRowHeight), frame.midX()};
  };
  std::stable_sort(found.begin(), found.end(),
                   [&](const auto& a, const auto& b) { return place(a) < place(b); });
  return found;
}

std::shared_ptr<Control> FocusRing::current(View& root) const {
  auto focused = focused_.lock();
  if (!focused) return nullptr;
  const auto all = stops(root);
  // focused_ itself is kept, so a control that is hidden and shown again has its focus back,
  // unless the focus was moved or cleared meanwhile.
  return std::find(all.begin(), all.end(), focused) == all.end() ? nullptr : focused;
}

void FocusRing::move(View& root, bool forward) {
  const auto all = stops(root);
  if (all.empty()) {
    focused_.reset();
    return;
  }
  const auto at = std::find(all.begin(), all.end(), focused_.lock());
  const auto n = static_cast<std::ptrdiff_t>(all.size());
  std::ptrdiff_t index;
  if (at == all.end()) {
    index = forward ? 0 : n - 1;
  } else {
    // Going back adds n - 1 because % keeps the sign of a negative number: with 4 stops, back from
    // 0 is (0 + 3) % 4 = 3.
    index = ((at - all.begin()) + (forward ? 1 : n - 1)) % n;
  }
  focused_ = all[static_cast<std::size_t>(index)];
}

}  // namespace platform
