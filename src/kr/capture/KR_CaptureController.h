#pragma once

// Told before and after every start, stop and cancel of a capture controller. Every
// operation is optional: an object answers those that respondsTo() names, and is sent only
// those.
class KR_CaptureController {
 public:
  enum class Operation { willStart, willCancel, willStop, start, cancel, stop };

  virtual ~KR_CaptureController() = default;

  virtual bool respondsTo(Operation /*operation*/) const { return false; }
  virtual void willStart() {}
  virtual void willCancel() {}
  virtual void willStop() {}
  virtual void start() {}
  virtual void cancel() {}
  virtual void stop() {}

  // Sends the operation if the object answers it.
  void send(Operation operation);
};
