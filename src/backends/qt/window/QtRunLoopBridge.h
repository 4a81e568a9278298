#pragma once

#include <QObject>
#include <QTimer>
#include <memory>

#include "platform/exec/RealExecutor.h"

namespace qtbackend {

// Lets Qt's event loop drive the main run loop of the real executor: posted tasks wake it at
// once, timers and delayed performs at their due time.
class QtRunLoopBridge : public QObject {
  Q_OBJECT

 public:
  explicit QtRunLoopBridge(std::shared_ptr<platform::RealExecutor> executor);
  ~QtRunLoopBridge() override;

 private:
  void pump();

  std::shared_ptr<platform::RealExecutor> executor_;
  QTimer dueTimer_;
};

}  // namespace qtbackend
