#pragma once

#include <cstdint>
#include <memory>
#include <opencv2/core.hpp>
#include <optional>

#include "platform/capture/CaptureConnection.h"
#include "platform/capture/CapturePixelBuffer.h"
#include "platform/capture/CaptureSampleBuffer.h"

namespace platform {

class CaptureSession;

// Something a session feeds: a data output, a movie file output or a preview. The session's
// device queues call receiveFrame / receiveAudio; everything else runs on the main thread.
class CaptureOutput : public std::enable_shared_from_this<CaptureOutput> {
 public:
  enum class Kind { VideoData, AudioData, MovieFile, Preview };

  virtual ~CaptureOutput() = default;
  CaptureOutput(const CaptureOutput&) = delete;
  CaptureOutput& operator=(const CaptureOutput&) = delete;

  Kind kind() const { return kind_; }
  MediaType mediaType() const { return connection_->mediaType(); }
  // The output's connection if it carries that media type, else nullptr.
  std::shared_ptr<CaptureConnection> connectionWithMediaType(MediaType type) const;
  // The session the output is attached to, if any.
  std::shared_ptr<CaptureSession> session() const { return session_.lock(); }

  // An upright BGR picture sized for this output's connection.
  virtual void receiveFrame(const cv::Mat& /*bgr*/, double /*time*/) {}
  // The pixel format an output turns every picture into, if any. When every output of a
  // picture size wants the same one and the camera renders it, the picture arrives through
  // receivePixelBuffer instead, already in that format.
  virtual std::optional<std::uint32_t> wantedPixelFormat() const { return std::nullopt; }
  virtual void receivePixelBuffer(const std::shared_ptr<CapturePixelBuffer>& /*buffer*/,
                                  double /*time*/) {}
  virtual void receiveAudio(const std::shared_ptr<CaptureSampleBuffer>& /*buffer*/) {}

 protected:
  explicit CaptureOutput(Kind kind);
  const std::shared_ptr<CaptureConnection>& connection() const { return connection_; }

 private:
  friend class CaptureSession;

  const Kind kind_;
  std::shared_ptr<CaptureConnection> connection_;
  std::weak_ptr<CaptureSession> session_;
};

}  // namespace platform
