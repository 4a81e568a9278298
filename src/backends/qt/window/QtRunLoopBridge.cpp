/*
 * Each pump runs what is due, then arms a single-shot timer for the next due time, whose timeout
 * pumps again; a wake from the executor queues a pump in between.
 */
#include "backends/qt/window/QtRunLoopBridge.h"

#include <QMetaObject>
#include <algorithm>
#include <cmath>

namespace qtbackend {

QtRunLoopBridge::QtRunLoopBridge(std::shared_ptr<platform::RealExecutor> executor)
    : executor_(std::move(executor)) {
  dueTimer_.setSingleShot(true);
  dueTimer_.setTimerType(Qt::PreciseTimer);
  connect(&dueTimer_, &QTimer::timeout, this, &QtRunLoopBridge::pump);
  executor_->setWakeHandler(
      [this] { QMetaObject::invokeMethod(this, &QtRunLoopBridge::pump, Qt::QueuedConnection); });
  pump();
}

QtRunLoopBridge::~QtRunLoopBridge() { executor_->setWakeHandler(nullptr); }

void QtRunLoopBridge::pump() {
  executor_->processDueTasks();
  const double due = executor_->nextDueTime();
  if (due < 0) return;
  // Overdue work waits 0 ms; rounding up keeps the timer from firing early: 0.0123 s becomes 13
  // ms.
  const double wait = std::max(0.0, due - executor_->now());
  dueTimer_.start(static_cast<int>(std::ceil(wait * 1000.0)));
}

}  // namespace qtbackend
