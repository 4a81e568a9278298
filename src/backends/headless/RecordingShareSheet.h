#pragma once

#include <memory>
#include <vector>

#include "platform/ShareSheet.h"

namespace headless {

class EventLog;

// The share sheet of headless runs: writes a "share" event with what it was asked to offer,
// and, as nobody is there to choose, reports a cancel (no type, not completed) right after.
class RecordingShareSheet : public platform::ShareSheet,
                            public std::enable_shared_from_this<RecordingShareSheet> {
 public:
  RecordingShareSheet(EventLog& events, platform::ActivityItems items,
                      std::vector<std::shared_ptr<platform::Activity>> activities);
  void present(bool animated, std::function<void()> presented) override;

 private:
  EventLog& events_;
};

}  // namespace headless
