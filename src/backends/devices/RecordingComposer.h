#pragma once

#include <memory>
#include <string>

#include "platform/sharing/Composer.h"

namespace devices {

// The post composer of headless runs: records a "share" app event with the prepared post and,
// as nobody is there to post it, reports a cancel right after.
class RecordingComposer : public platform::Composer,
                          public std::enable_shared_from_this<RecordingComposer> {
 public:
  explicit RecordingComposer(std::string serviceType);
  void present(bool animated) override;
};

}  // namespace devices
