#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/capture/CaptureOutput.h"
#include "platform/capture/CaptureSampleBufferDelegate.h"
#include "platform/exec/Executor.h"

namespace platform {

// An output that hands each buffer to a delegate on a queue of the delegate's choosing.
// The delegate is held weakly, as an output is often its own owner's delegate.
class CaptureDataOutput : public CaptureOutput {
 public:
  void setSampleBufferDelegate(std::weak_ptr<CaptureSampleBufferDelegate> delegate,
                               std::shared_ptr<TaskQueue> queue);

 protected:
  using CaptureOutput::CaptureOutput;

  // Posts the buffer to the delegate's queue. With `discardIfLate`, a buffer that arrives
  // while the previous one is still waiting for or inside the delegate is dropped, so that a
  // slow delegate loses pictures instead of falling ever further behind.
  void deliver(const std::shared_ptr<CaptureSampleBuffer>& buffer, bool discardIfLate);

 private:
  std::mutex mutex_;  // guards delegate_ and queue_
  std::weak_ptr<CaptureSampleBufferDelegate> delegate_;
  std::shared_ptr<TaskQueue> queue_;
  std::atomic<bool> inDelegate_{false};
};

}  // namespace platform
