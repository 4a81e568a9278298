#pragma once

#include "platform/exec/Executor.h"

namespace platform {

// The main thread's run loop, as the screens see it.
class RunLoop {
 public:
  static bool isMainThread();
  // Runs the task on the main thread. With `wait`, returns once it has run (in place when
  // already on the main thread); without, returns at once.
  static void performOnMain(Task task, bool wait);
  // Runs the task on the main thread `delay` seconds from now.
  static void performAfter(double delay, Task task);
};

}  // namespace platform
