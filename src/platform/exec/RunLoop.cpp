/*
 * Turns main-thread requests into executor calls. The time is read from the same executor that
 * receives the task, so due times match its clock.
 */
#include "platform/exec/RunLoop.h"

#include <utility>

namespace platform {

bool RunLoop::isMainThread() { return Executor::current().isMainThread(); }

void RunLoop::performOnMain(Task task, Wait wait) {
  Executor& executor = Executor::current();
  if (wait == Wait::UntilDone) {
    executor.runOnMainAndWait(std::move(task));
  } else {
    executor.postMainAt(executor.now(), std::move(task));
  }
}

void RunLoop::performAfter(double delay, Task task) {
  Executor& executor = Executor::current();
  executor.postMainAt(executor.now() + delay, std::move(task));
}

}  // namespace platform
