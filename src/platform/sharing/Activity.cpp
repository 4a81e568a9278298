#include "platform/sharing/Activity.h"

namespace platform {

void Activity::activityDidFinish(bool completed) {
  // One report per performance: the handler is dropped once used.
  auto finish = std::move(finish_);
  finish_ = nullptr;
  if (finish) finish(completed);
}

}  // namespace platform
