#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/capture/CaptureAudioFormat.h"
#include "platform/capture/CapturePixelBuffer.h"

namespace platform {

// One delivery of a capture output: a camera picture, or a block of audio frames with the
// description of their format. Immutable once made, so one buffer may go to several outputs.
class CaptureSampleBuffer {
 public:
  static std::shared_ptr<CaptureSampleBuffer> video(std::shared_ptr<CapturePixelBuffer> pixels,
                                                    double presentationTime);
  // `data` holds `frameCount` frames laid out as `description` says.
  static std::shared_ptr<CaptureSampleBuffer> audio(const AudioStreamDescription& description,
                                                    std::vector<std::uint8_t> data,
                                                    std::size_t frameCount,
                                                    double presentationTime);

  // Clock time of the capture.
  double presentationTime() const { return presentationTime_; }
  // The picture of a video buffer; nullptr for audio.
  const std::shared_ptr<CapturePixelBuffer>& imageBuffer() const { return pixels_; }
  // The format of an audio buffer; nullptr for video.
  const AudioStreamDescription* audioStreamDescription() const {
    return audioFormat_ ? &*audioFormat_ : nullptr;
  }
  // Frames of audio, or 1 for a picture.
  std::size_t numSamples() const { return samples_; }
  // The audio bytes.
  const std::uint8_t* dataPointer() const { return data_.data(); }
  std::size_t dataLength() const { return data_.size(); }

 private:
  CaptureSampleBuffer() = default;

  double presentationTime_ = 0;
  std::shared_ptr<CapturePixelBuffer> pixels_;
  std::optional<AudioStreamDescription> audioFormat_;
  std::vector<std::uint8_t> data_;
  std::size_t samples_ = 0;
};

}  // namespace platform
