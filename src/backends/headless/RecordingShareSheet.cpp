/*
 * Answers a share sheet with no user present. Presenting it writes the items, the eligible
 * activity types and the excluded types to the event log, calls the presented callback, and then
 * queues a cancelled outcome on the main run loop. The log is held by reference and has to outlive
 * the sheet.
 */
#include "backends/headless/RecordingShareSheet.h"

#include "backends/headless/EventLog.h"
#include "platform/Image.h"
#include "platform/RunLoop.h"

namespace headless {
namespace {

nlohmann::json describe(const platform::ActivityItem& item) {
  if (const auto* image = std::get_if<std::shared_ptr<const platform::Image>>(&item)) {
    // A null image is logged as 0 x 0 instead of being dereferenced.
    const cv::Size size = *image ? (*image)->pixels().size() : cv::Size();
    return {{"image", {size.width, size.height}}};
  }
  if (const auto* text = std::get_if<std::string>(&item)) return {{"text", *text}};
  // Items of other kinds leave just a marker, so the logged list keeps its length and order.
  return {{"object", true}};
}

}  // namespace

RecordingShareSheet::RecordingShareSheet(
    EventLog& events, platform::ActivityItems items,
    std::vector<std::shared_ptr<platform::Activity>> activities)
    : ShareSheet(std::move(items), std::move(activities)), events_(events) {}

void RecordingShareSheet::present(bool, std::function<void()> presented) {
  nlohmann::json items = nlohmann::json::array();
  for (const auto& item : this->items()) items.push_back(describe(item));
  nlohmann::json activities = nlohmann::json::array();
  for (const auto& activity : eligibleActivities()) activities.push_back(activity->activityType());
  events_.write("share", {{"kind", "sheet"},
                          {"items", items},
                          {"activities", activities},
                          {"excluded", excludedActivityTypes()}});
  // The callback may be empty; it runs before the cancel is queued.
  if (presented) presented();
  // After the caller has installed its completion handler.
  platform::RunLoop::performOnMain(
      [self = shared_from_this()] { self->finish(std::nullopt, false); }, false);
}

}  // namespace headless
