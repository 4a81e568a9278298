#pragma once

#include <memory>
#include <string>

#include "platform/exec/Executor.h"

namespace platform {

// Background threads and dispatch queues, on the installed executor.
class Thread {
 public:
  // Starts `body` on a new background thread of its own.
  static std::shared_ptr<ThreadHandle> detach(const std::string& name, Task body);
  static void setCurrentName(const std::string& name);
  static std::string currentName();
  // Scheduling priority from 0 to 1. Raising a thread's priority needs privileges on Linux, so
  // the request is dropped.
  static void setCurrentPriority(double /*priority*/) {}
};

class DispatchQueue {
 public:
  static std::shared_ptr<TaskQueue> serial(const std::string& label);
  static std::shared_ptr<TaskQueue> concurrent(const std::string& label);
};

}  // namespace platform
