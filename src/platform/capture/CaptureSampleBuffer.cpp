/*
 * Builds the two sorts of sample buffer, filling only the fields that belong to each. A reader can
 * tell them apart by what stays empty: a picture has no audio description, and an audio block has
 * no pixel buffer.
 */
#include "platform/capture/CaptureSampleBuffer.h"

namespace platform {

std::shared_ptr<CaptureSampleBuffer> CaptureSampleBuffer::video(
    std::shared_ptr<CapturePixelBuffer> pixels, double presentationTime) {
  std::shared_ptr<CaptureSampleBuffer> buffer(new CaptureSampleBuffer());
  buffer->pixels_ = std::move(pixels);
  buffer->samples_ = 1;
  buffer->presentationTime_ = presentationTime;
  return buffer;
}

std::shared_ptr<CaptureSampleBuffer> CaptureSampleBuffer::audio(
    const AudioStreamDescription& description, std::vector<std::uint8_t> data,
    std::size_t frameCount, double presentationTime) {
  std::shared_ptr<CaptureSampleBuffer> buffer(new CaptureSampleBuffer());
  buffer->audioFormat_ = description;
  buffer->data_ = std::move(data);
  buffer->samples_ = frameCount;
  buffer->presentationTime_ = presentationTime;
  return buffer;
}

}  // namespace platform
