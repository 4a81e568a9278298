/*
 * Fixes an output's kind and media type at construction: AudioData gets an audio connection, while
 * VideoData, MovieFile and Preview get a video one.
 */
#include "platform/capture/CaptureOutput.h"

namespace platform {

CaptureOutput::CaptureOutput(Kind kind)
    : kind_(kind),
      connection_(std::make_shared<CaptureConnection>(kind == Kind::AudioData ? MediaType::Audio
                                                                              : MediaType::Video)) {
}

std::shared_ptr<CaptureConnection> CaptureOutput::connectionWithMediaType(MediaType type) const {
  return type == connection_->mediaType() ? connection_ : nullptr;
}

}  // namespace platform
