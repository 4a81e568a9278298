#pragma once

#include <memory>
#include <vector>

#include "platform/sharing/ShareSheet.h"

namespace devices {

// The share sheet of headless runs: records a "share" app event with what it was asked to offer,
// then performs the application activity a scenario chose for it, or, when nobody chose,
// reports a cancel (no type, not completed) right after.
class RecordingShareSheet : public platform::ShareSheet,
                            public std::enable_shared_from_this<RecordingShareSheet> {
 public:
  RecordingShareSheet(platform::ActivityItems items,
                      std::vector<std::shared_ptr<platform::Activity>> activities);
  void present(bool animated, std::function<void()> presented) override;

  // The activity type the next sheet shown will choose (once).
  static void chooseNext(std::string activityType);
};

}  // namespace devices
