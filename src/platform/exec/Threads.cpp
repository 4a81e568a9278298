/*
 * Forwards each call to the executor that is current at that moment, so callers need not know
 * whether real threads or a virtual clock serve them. Nothing is cached between calls.
 */
#include "platform/exec/Threads.h"

namespace platform {
std::shared_ptr<ThreadHandle> Thread::detach(const std::string& name, Task body) {
  return Executor::current().startThread(name, std::move(body));
}

void Thread::setCurrentName(const std::string& name) {
  Executor::current().setCurrentThreadName(name);
}

std::string Thread::currentName() { return Executor::current().currentThreadName(); }

std::shared_ptr<TaskQueue> DispatchQueue::serial(const std::string& label) {
  return Executor::current().makeSerialQueue(label);
}

std::shared_ptr<TaskQueue> DispatchQueue::concurrent(const std::string& label) {
  return Executor::current().makeConcurrentQueue(label);
}

}  // namespace platform
