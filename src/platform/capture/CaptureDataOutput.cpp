#include "platform/capture/CaptureDataOutput.h"

#include "platform/exec/RunLoop.h"
#include "platform/exec/SharedSelf.h"

namespace platform {

void CaptureDataOutput::setSampleBufferDelegate(std::weak_ptr<CaptureSampleBufferDelegate> delegate,
                                                std::shared_ptr<TaskQueue> queue) {
  std::lock_guard lock(mutex_);
  delegate_ = std::move(delegate);
  queue_ = std::move(queue);
}

void CaptureDataOutput::deliver(const std::shared_ptr<CaptureSampleBuffer>& buffer,
                                bool discardIfLate) {
  std::weak_ptr<CaptureSampleBufferDelegate> delegate;
  std::shared_ptr<TaskQueue> queue;
  {
    std::lock_guard lock(mutex_);
    delegate = delegate_;
    queue = queue_;
  }
  if (!queue || delegate.expired()) return;
  if (discardIfLate && inDelegate_.exchange(true)) return;
  // The task keeps the output alive: a removed output's last buffers still reach the
  // delegate, as on the phone.
  queue->post([self = sharedSelf(this), delegate, buffer] {
    if (auto target = delegate.lock()) {
      target->captureOutput(*self, buffer, *self->connection());
      // The delegate is a screen, which may have been closed while its callback ran: if this is
      // its last reference, the screen goes on the main thread, where screens live and die.
      if (target.use_count() == 1) {
        RunLoop::performOnMain([last = std::move(target)] {}, RunLoop::Wait::No);
      }
    }
    self->inDelegate_.store(false);
  });
}

}  // namespace platform
