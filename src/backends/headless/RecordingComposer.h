#pragma once

#include <memory>
#include <string>

#include "platform/Composer.h"

namespace headless {

class EventLog;

// The post composer of headless runs: writes a "share" event with the prepared post and,
// as nobody is there to post it, reports a cancel right after.
class RecordingComposer : public platform::Composer,
                          public std::enable_shared_from_this<RecordingComposer> {
 public:
  RecordingComposer(EventLog& events, std::string serviceType);
  void present(bool animated) override;

 private:
  EventLog& events_;
};

}  // namespace headless
