/*
 * Takes camera pictures from a session and redraws the view with the newest one. The session calls
 * the feed, which passes the picture to showPicture; that stores an RGBA copy under pictureMutex_
 * and asks the main thread for a redraw, and draw later reads whatever picture is then the latest.
 * Pictures that arrive faster than the view draws simply replace one another.
 */
#include "platform/capture/CapturePreviewView.h"

#include <opencv2/imgproc.hpp>

#include "platform/capture/CaptureOutput.h"
#include "platform/capture/CaptureSession.h"
#include "platform/exec/RunLoop.h"
#include "platform/ui/Canvas.h"

namespace platform {

// The session's side of the preview: it holds the view weakly, as the view owns it.
class CapturePreviewView::Feed : public CaptureOutput {
 public:
  explicit Feed(std::weak_ptr<CapturePreviewView> view)
      : CaptureOutput(Kind::Preview), view_(std::move(view)) {}
  std::shared_ptr<CaptureConnection> videoConnection() const { return connection(); }

  void receiveFrame(const cv::Mat& bgr, double /*time*/) override {
    // Locking keeps the view alive for the whole call; once the view is gone the picture is
    // dropped.
    if (auto view = view_.lock()) view->showPicture(bgr);
  }

 private:
  std::weak_ptr<CapturePreviewView> view_;
};

std::shared_ptr<CapturePreviewView> CapturePreviewView::create(
    const std::shared_ptr<CaptureSession>& session) {
  if (!session) return nullptr;
  std::shared_ptr<CapturePreviewView> view(new CapturePreviewView());
  // The feed needs a weak pointer to the view, so it can be made only after a shared_ptr owns the
  // view.
  view->feed_ = std::make_shared<Feed>(view);
  session->addPreview(view->feed_);
  return view;
}

std::shared_ptr<CaptureConnection> CapturePreviewView::connection() const {
  return feed_->videoConnection();
}

std::optional<Image> CapturePreviewView::latestPicture() const {
  std::lock_guard lock(pictureMutex_);
  return picture_;
}

void CapturePreviewView::draw(Canvas& canvas) const {
  if (auto picture = latestPicture()) canvas.drawImage(*picture, bounds());
}

void CapturePreviewView::showPicture(const cv::Mat& bgr) {
  cv::Mat rgba;
  // Converted before taking the mutex, so that drawing does not wait for it.
  cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
  {
    std::lock_guard lock(pictureMutex_);
    picture_ = Image(rgba);
  }
  // One redraw request at a time: the main thread may run behind the camera.
  if (redrawPending_.exchange(true)) return;
  RunLoop::performOnMain(
      [weak = std::weak_ptr<View>(shared_from_this())] {
        if (auto view = std::static_pointer_cast<CapturePreviewView>(weak.lock())) {
          // Cleared before the view is marked, so that a picture arriving from here on can queue
          // its own redraw.
          view->redrawPending_.store(false);
          view->setNeedsDisplay();
        }
      },
      RunLoop::Wait::No);
}

}  // namespace platform
