/*
 * Stands in for a user at a share sheet. present() records what was offered as a "share" app
 * event, takes the choice left in the shared ShareChoice, if there is one, and posts the outcome
 * to the main run loop, which either performs the chosen activity or finishes the sheet as a
 * cancel.
 */
#include "backends/devices/RecordingShareSheet.h"

#include <utility>

#include "platform/exec/RunLoop.h"
#include "platform/imaging/Image.h"
#include "platform/system/AppEvents.h"

namespace devices {
namespace {

nlohmann::json describe(const platform::ActivityItem& item) {
  if (const auto* image = std::get_if<std::shared_ptr<const platform::Image>>(&item)) {
    // A null image pointer is recorded as 0 x 0 rather than dereferenced.
    const cv::Size size = *image ? (*image)->pixels().size() : cv::Size();
    return {{"image", {size.width, size.height}}};
  }
  if (const auto* text = std::get_if<std::string>(&item)) return {{"text", *text}};
  return {{"object", true}};
}

}  // namespace

void ShareChoice::chooseNext(std::string activityType) {
  std::lock_guard lock(mutex_);
  next_ = std::move(activityType);
}

std::optional<std::string> ShareChoice::take() {
  std::lock_guard lock(mutex_);
  // Emptying the slot under the same lock makes a choice serve one sheet: a second take() before
  // the next chooseNext() gets nullopt.
  return std::exchange(next_, std::nullopt);
}

RecordingShareSheet::RecordingShareSheet(
    platform::ActivityItems items, std::vector<std::shared_ptr<platform::Activity>> activities,
    std::shared_ptr<ShareChoice> choice)
    : ShareSheet(std::move(items), std::move(activities)), choice_(std::move(choice)) {}

void RecordingShareSheet::present(bool, std::function<void()> presented) {
  nlohmann::json items = nlohmann::json::array();
  for (const auto& item : this->items()) items.push_back(describe(item));
  nlohmann::json activities = nlohmann::json::array();
  for (const auto& activity : eligibleActivities()) activities.push_back(activity->activityType());
  platform::AppEvents::record("share", {{"kind", "sheet"},
                                        {"items", items},
                                        {"activities", activities},
                                        {"excluded", excludedActivityTypes()}});
  if (presented) presented();
  std::shared_ptr<platform::Activity> chosen;
  if (auto choice = choice_->take()) {
    for (const auto& activity : eligibleActivities()) {
      // If two eligible activities share the type, the last one wins. A type that is not eligible
      // leaves chosen null, so the choice is recorded with ok false and the sheet ends as a
      // cancel.
      if (activity->activityType() == *choice) chosen = activity;
    }
    platform::AppEvents::record(
        "share", {{"kind", "choice"}, {"activity", *choice}, {"ok", chosen != nullptr}});
  }
  // After the caller has installed its completion handler.
  platform::RunLoop::performOnMain(
      [self = shared_from_this(), chosen] {
        // The captured self keeps the sheet alive until this runs, even if the caller has let go
        // of it by then.
        if (chosen) {
          self->perform(chosen);
        } else {
          self->finish(std::nullopt, false);
        }
      },
      platform::RunLoop::Wait::No);
}

}  // namespace devices
