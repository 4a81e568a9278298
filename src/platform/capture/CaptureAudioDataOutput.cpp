/*
 * Forwards microphone buffers with late discarding off, so behind a slow delegate they queue up
 * rather than get skipped.
 */
#include "platform/capture/CaptureAudioDataOutput.h"

namespace platform {

std::shared_ptr<CaptureAudioDataOutput> CaptureAudioDataOutput::create() {
  return std::shared_ptr<CaptureAudioDataOutput>(new CaptureAudioDataOutput());
}

void CaptureAudioDataOutput::receiveAudio(const std::shared_ptr<CaptureSampleBuffer>& buffer) {
  deliver(buffer, false);
}

}  // namespace platform
