#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/sharing/ShareSheet.h"

namespace devices {

// The activity type the next sheet shown will choose, taken by that sheet. Thread-safe.
class ShareChoice {
 public:
  void chooseNext(std::string activityType);
  std::optional<std::string> take();

 private:
  std::mutex mutex_;  // guards next_
  std::optional<std::string> next_;
};

// The share sheet of headless runs: records a "share" app event with what it was asked to offer,
// then performs the application activity a scenario chose for it, or, when nobody chose,
// reports a cancel (no type, not completed) right after.
class RecordingShareSheet : public platform::ShareSheet,
                            public std::enable_shared_from_this<RecordingShareSheet> {
 public:
  RecordingShareSheet(platform::ActivityItems items,
                      std::vector<std::shared_ptr<platform::Activity>> activities,
                      std::shared_ptr<ShareChoice> choice);
  void present(bool animated, std::function<void()> presented) override;

 private:
  std::shared_ptr<ShareChoice> choice_;
};

}  // namespace devices
