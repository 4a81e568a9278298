#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/capture/CaptureAudioDevice.h"
#include "platform/exec/Clock.h"

namespace testing_support {

// A microphone that hears a square wave whose peak-to-peak span (in 16-bit sample units) is
// a function of the seconds since delivery began: mono 16-bit buffers of 1024 samples at
// 44.1 kHz, delivered at clock speed like a real microphone.
class LoudnessMicrophone : public platform::CaptureAudioDevice {
 public:
  static constexpr std::size_t kSamples = 1024;
  static constexpr double kRate = 44100;
  using Loudness = std::function<int(double secondsSinceStart)>;

  explicit LoudnessMicrophone(Loudness span) : span_(std::move(span)) {}

  std::string localizedName() const override { return "Loudness microphone"; }
  bool isConnected() const override { return connected; }
  double deliveryInterval() const override { return kSamples / kRate; }
  void beginDelivery() override {
    start_ = platform::Clock::now();
    delivered_ = 0;
  }
  std::vector<std::shared_ptr<platform::CaptureSampleBuffer>> captureAudio() override {
    const double elapsed = platform::Clock::now() - start_;
    const auto due = static_cast<std::size_t>(std::floor(elapsed / deliveryInterval() + 1e-6));
    std::vector<std::shared_ptr<platform::CaptureSampleBuffer>> buffers;
    for (; delivered_ < due; ++delivered_) {
      const double t = static_cast<double>(delivered_) * deliveryInterval();
      buffers.push_back(squareWave(span_(t), start_ + t));
    }
    return buffers;
  }

  // One buffer alternating between -span/2 and the rest of the span above it.
  static std::shared_ptr<platform::CaptureSampleBuffer> squareWave(int span, double time) {
    const auto low = static_cast<std::int16_t>(-span / 2);
    const auto high = static_cast<std::int16_t>(span + low);
    std::vector<std::uint8_t> bytes(kSamples * sizeof(std::int16_t));
    for (std::size_t i = 0; i < kSamples; ++i) {
      const std::int16_t sample = i % 2 == 0 ? low : high;
      std::memcpy(bytes.data() + i * sizeof sample, &sample, sizeof sample);
    }
    return platform::CaptureSampleBuffer::audio(
        platform::AudioStreamDescription::linearPcm(kRate, 1, 16, false), std::move(bytes),
        kSamples, time);
  }

  // False: gone as a microphone whose sound server went away, delivering nothing.
  bool connected = true;

 private:
  Loudness span_;
  double start_ = 0;
  std::size_t delivered_ = 0;
};

}  // namespace testing_support
