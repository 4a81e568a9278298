#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sharing/Activity.h"
#include "platform/sharing/ActivityItem.h"

namespace platform {

// What a share sheet is asked to offer, as the platform receives it.
struct ShareSheetRequest {
  ActivityItems items;
  std::vector<std::shared_ptr<Activity>> applicationActivities;
};

// The system share sheet: offers the shared items to the sheet's own activities (those not
// excluded) and to the app's activities that can perform with them, and reports the user's
// choice: the chosen activity type and whether it completed, or no type and not completed
// when the user cancelled.
class ShareSheet {
 public:
  using Completion =
      std::function<void(const std::optional<std::string>& activityType, bool completed)>;

  // nullptr, with the reason in `error`, when the platform offers no share sheet.
  [[nodiscard]] static std::shared_ptr<ShareSheet> create(
      ActivityItems items, std::vector<std::shared_ptr<Activity>> applicationActivities,
      std::string* error);

  virtual ~ShareSheet() = default;
  ShareSheet(const ShareSheet&) = delete;
  ShareSheet& operator=(const ShareSheet&) = delete;

  void setExcludedActivityTypes(std::vector<std::string> types) { excluded_ = std::move(types); }
  void setCompletionHandler(Completion completion) { completion_ = std::move(completion); }
  // Puts the sheet on screen; `presented` runs once it is there.
  virtual void present(bool animated, std::function<void()> presented) = 0;

  const ActivityItems& items() const { return items_; }
  const std::vector<std::shared_ptr<Activity>>& applicationActivities() const {
    return activities_;
  }
  const std::vector<std::string>& excludedActivityTypes() const { return excluded_; }
  bool isExcluded(const std::string& activityType) const;
  // The app's activities that can perform with the items, in the order given.
  std::vector<std::shared_ptr<Activity>> eligibleActivities() const;

  // Performs an app activity for the user and reports its outcome as the sheet's result.
  void perform(const std::shared_ptr<Activity>& activity);
  // Reports the sheet's result to the completion handler, if any.
  void finish(const std::optional<std::string>& activityType, bool completed);

 protected:
  ShareSheet(ActivityItems items, std::vector<std::shared_ptr<Activity>> applicationActivities);

 private:
  ActivityItems items_;
  std::vector<std::shared_ptr<Activity>> activities_;
  std::vector<std::string> excluded_;
  Completion completion_;
};

}  // namespace platform
