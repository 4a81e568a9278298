/*
 * Keeps the modal alerts that are up as a stack and reports each coming and going. show pushes an
 * alert on the current AlertCenter; dismissWithButtonIndex takes it off, then tells the observer
 * and last the delegate. The center shares ownership of its alerts, while an alert holds its
 * delegate weakly.
 */
#include "platform/ui/AlertView.h"

#include <algorithm>

#include "platform/Platform.h"

namespace platform {

AlertView::AlertView(std::optional<std::string> title, std::optional<std::string> message,
                     std::weak_ptr<AlertViewDelegate> delegate,
                     std::optional<std::string> cancelButtonTitle,
                     std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)),
      message_(std::move(message)),
      delegate_(std::move(delegate)),
      hasCancel_(cancelButtonTitle.has_value()) {
  // Cancel goes in first to get index 0: "No" with "Yes" gives 0 and 1, while "Yes" alone is 0.
  if (cancelButtonTitle) buttons_.push_back(*cancelButtonTitle);
  for (auto& other : otherButtonTitles) buttons_.push_back(std::move(other));
}

// The alert must already be owned by a shared_ptr, or shared_from_this throws.
void AlertView::show() { AlertCenter::current()->present(shared_from_this()); }

void AlertView::dismissWithButtonIndex(int index) {
  auto self = shared_from_this();  // the center may hold the last reference
  const auto center = AlertCenter::current();
  // Removed before the callbacks, so they already find the next alert on top.
  center->remove(*this);
  if (center->observer().dismissed) center->observer().dismissed(*this, index);
  if (auto delegate = delegate_.lock()) delegate->alertViewDidDismiss(*this, index);
}

AlertCenter& Platform::alertCenter() { return alertCenter_.get(); }

std::shared_ptr<AlertCenter> AlertCenter::current() {
  return Platform::currentPart(&Platform::alertCenter);
}

void AlertCenter::present(std::shared_ptr<AlertView> alert) {
  alerts_.push_back(std::move(alert));
  // `alert` was moved from above, so the stored one is passed.
  if (observer_.shown) observer_.shown(*alerts_.back());
}

void AlertCenter::remove(const AlertView& alert) {
  alerts_.erase(std::remove_if(alerts_.begin(), alerts_.end(),
                               [&](const auto& a) { return a.get() == &alert; }),
                alerts_.end());
}

bool AlertCenter::isPresenting(const AlertView& alert) const {
  return std::any_of(alerts_.begin(), alerts_.end(),
                     [&](const auto& a) { return a.get() == &alert; });
}

std::shared_ptr<AlertView> AlertCenter::topAlert() const {
  return alerts_.empty() ? nullptr : alerts_.back();
}

}  // namespace platform
