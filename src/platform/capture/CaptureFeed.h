#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <opencv2/core.hpp>
#include <vector>

#include "platform/capture/CaptureDevice.h"
#include "platform/capture/CaptureOutput.h"
#include "platform/exec/Executor.h"
#include "platform/exec/Timer.h"

namespace platform {

// Carries one device's samples to the outputs and previews that consume them. While there
// is a consumer, a repeating main-loop timer posts a poll of the device to the feed's own
// serial queue every delivery interval of clock time; a poll still running when the next one
// is due makes the feed skip that one. A device that fails is logged once and polled no more;
// the session's other feeds go on.
class CaptureFeed : public std::enable_shared_from_this<CaptureFeed> {
 public:
  static std::shared_ptr<CaptureFeed> create(std::shared_ptr<CaptureDevice> device);
  ~CaptureFeed();
  CaptureFeed(const CaptureFeed&) = delete;
  CaptureFeed& operator=(const CaptureFeed&) = delete;

  // Main thread. Replaces the consumers (outputs or previews of the device's media type) and
  // the preset's landscape picture size; starts or stops the polls accordingly.
  void setConsumers(std::vector<std::weak_ptr<CaptureOutput>> consumers, cv::Size presetSize);

 private:
  explicit CaptureFeed(std::shared_ptr<CaptureDevice> device);
  void start();
  void stop();
  void poll();
  void pollCamera(const std::vector<std::shared_ptr<CaptureOutput>>& consumers,
                  cv::Size presetSize);
  void pollMicrophone(const std::vector<std::shared_ptr<CaptureOutput>>& consumers);

  const std::shared_ptr<CaptureDevice> device_;
  const std::shared_ptr<TaskQueue> queue_;
  std::shared_ptr<Timer> timer_;  // main thread; present while delivering
  std::atomic<bool> pollPending_{false};
  std::atomic<bool> failed_{false};

  std::mutex consumersMutex_;  // guards consumers_ and presetSize_, read by polls
  std::vector<std::weak_ptr<CaptureOutput>> consumers_;
  cv::Size presetSize_;
};

}  // namespace platform
