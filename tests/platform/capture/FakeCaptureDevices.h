#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/capture/CaptureAudioDevice.h"
#include "platform/capture/CaptureVideoDevice.h"
#include "platform/exec/Clock.h"

namespace testing_support {

// A camera that sees one colour; it can refuse to open or break after some pictures, and render
// one pixel format itself.
class FakeCamera : public platform::CaptureVideoDevice {
 public:
  explicit FakeCamera(cv::Scalar bgr = {40, 80, 200}) : colour_(bgr) {}

  std::string localizedName() const override { return "Fake camera"; }
  platform::Problem open() override {
    return openError ? platform::Problem(*openError) : platform::Problem::none();
  }
  void beginDelivery() override { ++deliveriesBegun; }
  void endDelivery() override { ++deliveriesEnded; }
  cv::Mat captureFrame(cv::Size size) override {
    if (failAfterFrames && frames >= *failAfterFrames) {
      throw platform::CaptureDeviceError("cable pulled");
    }
    ++frames;
    sizes.push_back(size);
    return cv::Mat(size, CV_8UC3, colour_);
  }
  std::shared_ptr<platform::CapturePixelBuffer> capturePixelBuffer(
      cv::Size size, std::uint32_t pixelFormat) override {
    if (pixelFormat != rendersFormat) return nullptr;
    ++pixelBuffersRendered;
    return platform::CapturePixelBuffer::fromBgr(cv::Mat(size, CV_8UC3, colour_), pixelFormat);
  }

  std::optional<std::string> openError;
  std::optional<std::uint32_t> rendersFormat;  // the pixel format it fills itself, if any
  int pixelBuffersRendered = 0;
  std::optional<int> failAfterFrames;
  int frames = 0;  // BGR pictures
  int deliveriesBegun = 0;
  int deliveriesEnded = 0;
  std::vector<cv::Size> sizes;

 private:
  cv::Scalar colour_;
};

// A microphone that records one buffer per poll; it can refuse to open, 16 kHz, samples counting up
// from `first`.
class FakeMicrophone : public platform::CaptureAudioDevice {
 public:
  static constexpr std::size_t kFrames = 1024;
  static constexpr double kRate = 16000;

  std::string localizedName() const override { return "Fake microphone"; }
  platform::Problem open() override {
    return openError ? platform::Problem(*openError) : platform::Problem::none();
  }
  double deliveryInterval() const override { return kFrames / kRate; }
  std::vector<std::shared_ptr<platform::CaptureSampleBuffer>> captureAudio() override {
    std::vector<std::int16_t> samples(kFrames);
    for (auto& s : samples) s = static_cast<std::int16_t>(next++);
    std::vector<std::uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return {platform::CaptureSampleBuffer::audio(
        platform::AudioStreamDescription::linearPcm(kRate, 1, 16, false), std::move(bytes), kFrames,
        platform::Clock::now())};
  }

  std::optional<std::string> openError;
  int next = 0;
};

}  // namespace testing_support
