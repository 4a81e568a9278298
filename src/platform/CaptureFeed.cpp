/*
 * Polls one capture device at its delivery interval and hands what it gives to a replaceable list
 * of consumers. A repeating timer posts polls to a serial queue, where delivery is also begun and
 * ended, so the device sees its calls one at a time and in posting order. The consumer list and
 * preset size are shared under a mutex, the failure and pending flags as atomics. After a device
 * error the poll sets the failure flag, a later tick stops the timer, and start() refuses from
 * then on.
 */
#include "platform/CaptureFeed.h"

#include <map>
#include <utility>

#include "platform/CaptureAudioDevice.h"
#include "platform/CaptureVideoDevice.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Threads.h"

namespace platform {

// The timer callback relies on weak_from_this(), so a feed must be owned by a shared_ptr before it
// starts.
std::shared_ptr<CaptureFeed> CaptureFeed::create(std::shared_ptr<CaptureDevice> device) {
  return std::shared_ptr<CaptureFeed>(new CaptureFeed(std::move(device)));
}

CaptureFeed::CaptureFeed(std::shared_ptr<CaptureDevice> device)
    : device_(std::move(device)),
      queue_(DispatchQueue::serial(device_->mediaType() == MediaType::Video ? "capture.camera"
                                                                           : "capture.microphone")) {}

CaptureFeed::~CaptureFeed() { stop(); }

void CaptureFeed::setConsumers(std::vector<std::weak_ptr<CaptureOutput>> consumers,
                               cv::Size presetSize) {
  // Counts entries, not live objects: a list of expired pointers still starts the timer, and
  // poll() then leaves the device alone.
  const bool any = !consumers.empty();
  {
    std::lock_guard lock(consumersMutex_);
    consumers_ = std::move(consumers);
    presetSize_ = presetSize;
  }
  if (any) {
    start();
  } else {
    stop();
  }
}

void CaptureFeed::start() {
  if (timer_ || failed_.load()) return;
  // Device calls go through the queue so that they never overlap a poll.
  queue_->post([device = device_] { device->beginDelivery(); });
  // The weak pointer keeps the timer from holding the feed alive. The exchange lets one poll be
  // outstanding: at 30 ticks a second, a capture of 100 ms makes the ticks in between drop out
  // instead of piling up on the queue.
  timer_ = Timer::scheduled(device_->deliveryInterval(), true,
                            [weak = weak_from_this()] {
                              auto feed = weak.lock();
                              if (!feed) return;
                              if (feed->failed_.load()) {
                                feed->stop();
                              } else if (!feed->pollPending_.exchange(true)) {
                                feed->queue_->post([feed] { feed->poll(); });
                              }
                            });
}

void CaptureFeed::stop() {
  if (!timer_) return;
  timer_->invalidate();
  timer_.reset();
  // Holds the device, not the feed: the destructor comes here too, when shared ownership of the
  // feed can no longer be taken.
  queue_->post([device = device_] { device->endDelivery(); });
}

void CaptureFeed::poll() {
  // Strong references keep the consumers alive through the poll, and the lock is released before
  // the device is read, so setConsumers() need not wait for a capture.
  std::vector<std::shared_ptr<CaptureOutput>> consumers;
  cv::Size presetSize;
  {
    std::lock_guard lock(consumersMutex_);
    for (const auto& weak : consumers_) {
      if (auto consumer = weak.lock()) consumers.push_back(std::move(consumer));
    }
    presetSize = presetSize_;
  }
  if (!failed_.load() && !consumers.empty()) {
    try {
      if (device_->mediaType() == MediaType::Video) {
        pollCamera(consumers, presetSize);
      } else {
        pollMicrophone(consumers);
      }
    } catch (const CaptureDeviceError& error) {
      failed_.store(true);
      Log::system(format("ERROR: Capture device failed: %@ (%@)",
                         {device_->localizedName(), error.what()}));
    }
  }
  pollPending_.store(false);
}

void CaptureFeed::pollCamera(const std::vector<std::shared_ptr<CaptureOutput>>& consumers,
                             cv::Size presetSize) {
  auto& camera = static_cast<CaptureVideoDevice&>(*device_);
  const double time = Clock::now();
  // One picture per size: a portrait data output and a landscape movie differ in shape.
  std::map<std::pair<int, int>, cv::Mat> pictures;
  for (const auto& consumer : consumers) {
    const cv::Size size = consumer->connectionWithMediaType(MediaType::Video)->pictureSize(presetSize);
    // A new size gets an empty entry, which marks it as not captured yet. Consumers wanting
    // 480x640, 640x480 and 480x640 cause two captures, the third sharing the first one's pixels.
    cv::Mat& picture = pictures[{size.width, size.height}];
    if (picture.empty()) {
      picture = camera.captureFrame(size);
      if (picture.size() != size || picture.type() != CV_8UC3) {
        throw CaptureDeviceError("the camera delivered a picture of another size or type");
      }
    }
    consumer->receiveFrame(picture, time);
  }
}

void CaptureFeed::pollMicrophone(const std::vector<std::shared_ptr<CaptureOutput>>& consumers) {
  auto& microphone = static_cast<CaptureAudioDevice&>(*device_);
  for (const auto& buffer : microphone.captureAudio()) {
    for (const auto& consumer : consumers) consumer->receiveAudio(buffer);
  }
}

}  // namespace platform
