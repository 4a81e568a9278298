/*
 * Moves samples from one device to its consumers across two threads. setConsumers() starts or
 * stops a main-loop timer, whose ticks post poll() to the feed's serial queue, where the device is
 * read and the consumers are called in turn. The consumer list and preset size cross threads under
 * a mutex, the pending and failed marks as atomics. A CaptureDeviceError thrown during a poll sets
 * the failed mark, and the next tick then stops the timer.
 */
#include "platform/capture/CaptureFeed.h"

#include <algorithm>
#include <utility>

#include "platform/capture/CaptureAudioDevice.h"
#include "platform/capture/CaptureVideoDevice.h"
#include "platform/exec/Clock.h"
#include "platform/exec/Threads.h"
#include "platform/system/Format.h"
#include "platform/system/Log.h"

namespace platform {
namespace {

// The picture of one poll in the pixel format every consumer of that size wants, when there is
// one and the camera renders it; nullptr otherwise.
std::shared_ptr<CapturePixelBuffer> captureInCommonFormat(
    CaptureVideoDevice& camera, cv::Size size, const std::vector<CaptureOutput*>& consumers) {
  // front() needs a non-empty list; pollCamera() makes a group only together with its first
  // consumer.
  const std::optional<std::uint32_t> format = consumers.front()->wantedPixelFormat();
  const bool common =
      format && std::all_of(consumers.begin(), consumers.end(), [&](const CaptureOutput* consumer) {
        return consumer->wantedPixelFormat() == format;
      });
  if (!common) return nullptr;
  auto buffer = camera.capturePixelBuffer(size, *format);
  if (buffer && (buffer->width() != size.width || buffer->height() != size.height ||
                 buffer->pixelFormatType() != *format)) {
    throw CaptureDeviceError("the camera delivered a picture of another size or format");
  }
  return buffer;
}

}  // namespace

std::shared_ptr<CaptureFeed> CaptureFeed::create(std::shared_ptr<CaptureDevice> device) {
  return std::shared_ptr<CaptureFeed>(new CaptureFeed(std::move(device)));
}

CaptureFeed::CaptureFeed(std::shared_ptr<CaptureDevice> device)
    : device_(std::move(device)),
      queue_(DispatchQueue::serial(
          device_->mediaType() == MediaType::Video ? "capture.camera" : "capture.microphone")) {}

CaptureFeed::~CaptureFeed() { stop(); }

void CaptureFeed::setConsumers(std::vector<std::weak_ptr<CaptureOutput>> consumers,
                               cv::Size presetSize) {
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
  // Changing consumers while the timer runs keeps that timer and does not begin delivery twice.
  // Nothing clears failed_, so a failed feed stays stopped.
  if (timer_ || failed_.load()) return;
  // Device calls go through the queue so that they never overlap a poll.
  queue_->post([device = device_] { device->beginDelivery(); });
  // The feed owns the timer, so the callback holds the feed weakly; a strong reference would keep
  // both alive.
  timer_ = Timer::scheduled(device_->deliveryInterval(), true, [weak = weak_from_this()] {
    auto feed = weak.lock();
    if (!feed) return;
    if (feed->failed_.load()) {
      // The failure was noted on the feed's queue, but timer_ belongs to the main thread, so
      // stopping waits for this tick.
      feed->stop();
    } else if (!feed->pollPending_.exchange(true)) {
      // With an interval of 0.1 s and a poll lasting 0.25 s, the ticks at 0.1 and 0.2 post nothing
      // and the one at 0.3 polls again.
      feed->queue_->post([feed] { feed->poll(); });
    }
  });
}

void CaptureFeed::stop() {
  if (!timer_) return;
  timer_->invalidate();
  timer_.reset();
  // The task holds the device, not the feed, because stop() also runs in the destructor.
  queue_->post([device = device_] { device->endDelivery(); });
}

void CaptureFeed::poll() {
  std::vector<std::shared_ptr<CaptureOutput>> consumers;
  cv::Size presetSize;
  {
    std::lock_guard lock(consumersMutex_);
    // Strong references keep the consumers alive for the whole poll, while the lock is released
    // before the slow device work, so setConsumers() need not wait for it.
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
  // Reached after a caught device error too; while the flag stays set, no tick posts another poll.
  pollPending_.store(false);
}

void CaptureFeed::pollCamera(const std::vector<std::shared_ptr<CaptureOutput>>& consumers,
                             cv::Size presetSize) {
  auto& camera = static_cast<CaptureVideoDevice&>(*device_);
  // Read once, so the pictures of all sizes from this poll carry the same time.
  const double time = Clock::now();
  // One picture per size, taken once: a portrait data output and a landscape movie differ in
  // shape. Sizes keep the order of their first consumer.
  struct SameSize {
    cv::Size size;
    std::vector<CaptureOutput*> consumers;
  };
  std::vector<SameSize> groups;
  for (const auto& consumer : consumers) {
    const cv::Size size =
        consumer->connectionWithMediaType(MediaType::Video)->pictureSize(presetSize);
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const SameSize& candidate) { return candidate.size == size; });
    if (group == groups.end()) group = groups.insert(groups.end(), SameSize{size, {}});
    group->consumers.push_back(consumer.get());
  }
  for (const SameSize& group : groups) {
    if (auto buffer = captureInCommonFormat(camera, group.size, group.consumers)) {
      for (CaptureOutput* consumer : group.consumers) consumer->receivePixelBuffer(buffer, time);
      continue;
    }
    // Consumers of this size that share no pixel format, or whose format the camera does not
    // render, get one BGR picture instead.
    const cv::Mat picture = camera.captureFrame(group.size);
    if (picture.size() != group.size || picture.type() != CV_8UC3) {
      throw CaptureDeviceError("the camera delivered a picture of another size or type");
    }
    for (CaptureOutput* consumer : group.consumers) consumer->receiveFrame(picture, time);
  }
}

void CaptureFeed::pollMicrophone(const std::vector<std::shared_ptr<CaptureOutput>>& consumers) {
  auto& microphone = static_cast<CaptureAudioDevice&>(*device_);
  // Buffers form the outer loop, so each consumer receives them in recording order.
  for (const auto& buffer : microphone.captureAudio()) {
    for (const auto& consumer : consumers) consumer->receiveAudio(buffer);
  }
}

}  // namespace platform
