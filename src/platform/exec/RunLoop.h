#pragma once

#include "platform/exec/Executor.h"

namespace platform {

// The main thread's run loop, as the screens see it.
class RunLoop {
 public:
  // Whether the caller waits for a task it hands to the main thread.
  enum class Wait {
    No,         // returns at once
    UntilDone,  // returns once the task has run (in place when already on the main thread)
  };

  static bool isMainThread();
  // Runs the task on the main thread.
  static void performOnMain(Task task, Wait wait);
  // Runs the task on the main thread `delay` seconds from now.
  static void performAfter(double delay, Task task);
};

}  // namespace platform
