#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/sharing/ActivityItem.h"

namespace platform {

class Image;

// The activity types a share sheet offers by itself; a sheet can be told to leave any of them
// out.
namespace activity_type {
inline constexpr const char* kSaveToCameraRoll = "umbrascope.activity.saveToPictures";
inline constexpr const char* kCopyToPasteboard = "umbrascope.activity.copyToClipboard";
inline constexpr const char* kOpenInViewer = "umbrascope.activity.openInViewer";
inline constexpr const char* kPrint = "umbrascope.activity.print";
inline constexpr const char* kAssignToContact = "umbrascope.activity.assignToContact";
inline constexpr const char* kPostToFacebook = "umbrascope.activity.postToFacebook";
inline constexpr const char* kPostToTwitter = "umbrascope.activity.postToTwitter";
inline constexpr const char* kPostToWeibo = "umbrascope.activity.postToWeibo";
}  // namespace activity_type

// An action of the app's own offered by a share sheet. The sheet asks whether it applies to
// the shared items, shows its title and image, performs it when chosen and learns the outcome
// from activityDidFinish(), which must be called once per performance, on the main thread.
class Activity : public std::enable_shared_from_this<Activity> {
 public:
  using FinishHandler = std::function<void(bool completed)>;

  Activity() = default;
  virtual ~Activity() = default;
  Activity(const Activity&) = delete;
  Activity& operator=(const Activity&) = delete;

  virtual std::string activityType() const = 0;
  virtual std::string activityTitle() const = 0;
  virtual std::shared_ptr<const Image> activityImage() const = 0;
  virtual bool canPerformWithActivityItems(const ActivityItems& items) const = 0;
  virtual void performActivity() = 0;

  virtual void activityDidFinish(bool completed);
  // Set by the sheet that performs the activity.
  void setFinishHandler(FinishHandler handler) { finish_ = std::move(handler); }

 private:
  FinishHandler finish_;
};

}  // namespace platform
