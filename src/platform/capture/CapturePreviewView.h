#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/capture/CaptureConnection.h"
#include "platform/imaging/Image.h"
#include "platform/ui/View.h"

namespace platform {

class CaptureSession;
class CaptureOutput;

// Shows a session's live camera picture, stretched to the view. The picture is kept as the
// latest frame the camera delivered; the renderer draws it with the rest of the tree.
class CapturePreviewView : public View {
 public:
  // A preview fed by the session, or nullptr without a session.
  static std::shared_ptr<CapturePreviewView> create(const std::shared_ptr<CaptureSession>& session);

  // Its orientation decides the shape of the pictures (landscape until set).
  std::shared_ptr<CaptureConnection> connection() const;
  // The latest picture, or nothing before the first one.
  std::optional<Image> latestPicture() const;

  void draw(Canvas& canvas) const override;

 private:
  CapturePreviewView() = default;

  class Feed;

  void showPicture(const cv::Mat& bgr);

  std::shared_ptr<Feed> feed_;
  mutable std::mutex pictureMutex_;  // guards picture_, written on the camera queue
  std::optional<Image> picture_;
  std::atomic<bool> redrawPending_{false};
};

}  // namespace platform
