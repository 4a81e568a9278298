#include "sharing/SVShareViewController.h"

#include "platform/exec/RunLoop.h"
#include "platform/exec/SharedSelf.h"
#include "platform/system/Bundle.h"
#include "platform/system/Format.h"
#include "platform/system/Log.h"
#include "sharing/SVImageNamed.h"

namespace {

using platform::Rect;

}  // namespace

// A key with no text gives an empty string, not an error; eventShare relies on this to leave out
// the link.
std::string SVShareViewController::localized(const std::string& key) {
  return platform::Bundle::main().localizedInfoValue(key).value_or("");
}

void SVShareViewController::logResult(const std::optional<std::string>& text) {
  platform::Log::system(platform::format("%@", {text.value_or("(null)")}));
}

platform::Control::Action SVShareViewController::bind(
    void (SVShareViewController::*action)(platform::Control&)) {
  // The buttons belong to this screen, so an action holding the screen strongly would form a cycle
  // and keep both alive. Locking also keeps the screen alive while the action runs.
  const auto weak = platform::weakSelf(this);
  return [weak, action](platform::Control& sender) {
    if (auto self = weak.lock()) ((*self).*action)(sender);
  };
}

void SVShareViewController::viewDidLoad() {
  platform::ViewController::viewDidLoad();
  imgPreviewCapture->setImage(imagePreviewCapture);

  // loadScene set this weak field. The lock is used without a null check, so the share button must
  // still be in the view.
  auto share = shareButton.lock();
  const Rect shareFrame = share->frame();
  share->setFrame(Rect(20, shareFrame.y(), shareFrame.width(), shareFrame.height()));

  const float side = shareFrame.height();
  // On a view 320 wide the like button is 40 by 40 at x = 320 - 40 - 20 = 260, which mirrors the
  // share button's margin of 20 on the left.
  auto like = std::make_shared<platform::Button>(
      Rect(view()->bounds().width() - side - 20, shareFrame.y(), side, side));
  like->setName("likeButton");
  like->setBackgroundImage(SVImageNamed("REF_LIKE_BUTTON"));
  like->setBordered(false);
  like->setTitle("");
  like->setAccessibilityLabel(localized("share_like_name"));
  like->setShortcut("L");
  like->addTouchUpInside(bind(&SVShareViewController::pressLike));
  share->superview()->addSubview(like);
  likeButton = like;

  loadLikeInterface();
}

void SVShareViewController::showStatus(const std::string& text, double seconds) {
  lblSave->setText(text);
  lblSave->setHidden(false);
  hideStatusLater(seconds);
}

// Each message hides the label after its own delay, even if a newer message is showing.
void SVShareViewController::hideStatusLater(double seconds) {
  const auto weak = platform::weakSelf(this);
  // If the screen closes before the delay ends, the lock fails and the task does nothing.
  platform::RunLoop::performAfter(seconds, [weak] {
    if (auto self = weak.lock()) self->lblSave->setHidden(true);
  });
}
