/*
 * Holds the platform-independent part of a share sheet: creation through the current platform, the
 * filtering of activities and the reporting of the result. A result reaches the completion handler
 * either through finish() or, for an app activity run by perform(), through the finish handler set
 * on that activity.
 */
#include "platform/sharing/ShareSheet.h"

#include <algorithm>

#include "platform/Platform.h"

namespace platform {

std::shared_ptr<ShareSheet> ShareSheet::create(
    ActivityItems items, std::vector<std::shared_ptr<Activity>> applicationActivities,
    std::string* error) {
  const ShareSheetRequest request{std::move(items), std::move(applicationActivities)};
  return Platform::current()->createShareSheet(request, error);
}

ShareSheet::ShareSheet(ActivityItems items,
                       std::vector<std::shared_ptr<Activity>> applicationActivities)
    : items_(std::move(items)), activities_(std::move(applicationActivities)) {}

bool ShareSheet::isExcluded(const std::string& activityType) const {
  return std::find(excluded_.begin(), excluded_.end(), activityType) != excluded_.end();
}

std::vector<std::shared_ptr<Activity>> ShareSheet::eligibleActivities() const {
  std::vector<std::shared_ptr<Activity>> eligible;
  for (const auto& activity : activities_) {
    // The excluded types are not consulted here, only the activity's own answer.
    if (activity->canPerformWithActivityItems(items_)) eligible.push_back(activity);
  }
  return eligible;
}

// The completion is copied during this call, so a handler set afterwards does not receive this
// activity's result.
void ShareSheet::perform(const std::shared_ptr<Activity>& activity) {
  const std::string type = activity->activityType();
  // The activity may finish after the sheet is gone: it keeps the completion, not the sheet.
  activity->setFinishHandler([completion = completion_, type](bool completed) {
    if (completion) completion(type, completed);
  });
  // Comes after the handler is set, because an activity may finish inside this call.
  activity->performActivity();
}

void ShareSheet::finish(const std::optional<std::string>& activityType, bool completed) {
  if (completion_) completion_(activityType, completed);
}

}  // namespace platform
