/*
 * Shows the splash screen, plays its melody and moves on to the observer once three bars have
 * filled. loadScene creates the bars and labels that inc works on, and viewDidLoad starts the
 * timer that calls inc. The bars fill one after another; when the total is full, inc stops the
 * timer and, a second later, flip pushes the next screen. The melody is separate from this: play
 * and stop act on a player that stays null if the sound could not be loaded, and the splash then
 * runs in silence.
 */
#include "splash/SVInitViewController.h"

#include "platform/exec/RunLoop.h"
#include "platform/exec/SharedSelf.h"
#include "platform/system/Bundle.h"
#include "platform/system/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Theme.h"

namespace {

using platform::Rect;

std::string text(const std::string& key) { return platform::Bundle::main().localizedText(key); }

std::shared_ptr<platform::Label> makeLabel(platform::View& root, const std::string& name,
                                           const Rect& frame, const std::string& value, float size,
                                           const platform::Color& color) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setName(name);
  label->setText(value);
  label->setFont(platform::Font{size, false, false});
  label->setTextColor(color);
  label->setAlignment(platform::TextAlignment::Center);
  root.addSubview(label);
  // Returned for the labels that inc reveals later; the title and subtitle never change, so
  // loadScene ignores the result for them.
  return label;
}

std::shared_ptr<platform::ProgressView> makeBar(platform::View& root, const std::string& name,
                                                const Rect& frame) {
  auto bar = std::make_shared<platform::ProgressView>(frame);
  bar->setName(name);
  root.addSubview(bar);
  return bar;
}

}  // namespace

void SVInitViewController::loadScene(platform::View& root) {
  namespace theme = platform::theme;
  root.setBackgroundColor(theme::kBackground);
  makeLabel(root, "title", Rect(0, 120, 320, 50), "UMBRASCOPE", 34, theme::kAccent);
  makeLabel(root, "subtitle", Rect(0, 168, 320, 24), text("splash_subtitle"), 14, theme::kTextDim);
  // The layout is for a width of 320: a bar of 240 starting at 40 leaves 40 on the right, and its
  // label starts 12 below the bar's top.
  progress1 = makeBar(root, "progress1", Rect(40, 300, 240, 8));
  lbl1 = makeLabel(root, "lbl1", Rect(20, 312, 280, 20), text("splash_step1"), 12, theme::kText);
  progress2 = makeBar(root, "progress2", Rect(40, 350, 240, 8));
  lbl2 = makeLabel(root, "lbl2", Rect(20, 362, 280, 20), text("splash_step2"), 12, theme::kText);
  progress3 = makeBar(root, "progress3", Rect(40, 400, 240, 8));
  lbl3 = makeLabel(root, "lbl3", Rect(20, 412, 280, 20), text("splash_step3"), 12, theme::kText);
  progressTot = makeBar(root, "progressTot", Rect(40, 470, 240, 14));
  progressTot->setAccessibilityLabel(text("splash_progress"));
  // Each bar is named after the step it fills up to.
  progress1->setAccessibilityLabel(lbl1->text().value_or(""));
  progress2->setAccessibilityLabel(lbl2->text().value_or(""));
  progress3->setAccessibilityLabel(lbl3->text().value_or(""));
  // Hidden until inc finds the matching bar full.
  lbl1->setHidden(true);
  lbl2->setHidden(true);
  lbl3->setHidden(true);
}

void SVInitViewController::loadView() {
  platform::ViewController::loadView();
  const auto path = platform::Bundle::main().resourcePath() / "sounds" / "melodie fantomatique.mp3";
  std::string error;
  player = platform::MediaPlayer::create(path, &error);
  if (!player) {
    platform::Log::system("ERROR, alpha capter connection faild");
    // Without a player the screen still works, as play and stop both test for it.
    return;
  }
  // A count of -1 repeats the melody without end.
  player->setNumberOfLoops(-1);
  player->setVolume(0.05f);
  player->prepareToPlay();
}

void SVInitViewController::viewDidLoad() {
  if (auto* navigation = navigationController()) {
    navigation->setBarStyle(platform::BarStyle::Black);
    navigation->setBarTranslucent(false);
    navigation->setNavigationBarHidden(true, false);
  }
  platform::ViewController::viewDidLoad();
  // The screen owns this repeating timer, so a strong capture would let the two keep each other
  // alive until inc invalidates it. With a weak one, a tick after the screen is gone does nothing.
  const auto weak = platform::weakSelf(this);
  // The interval is the single-precision 0.05 widened to double, as the bars were tuned with.
  _timer = platform::Timer::scheduled(static_cast<double>(0.05f), true, [weak] {
    if (auto self = weak.lock()) self->inc();
  });
}

void SVInitViewController::viewDidAppear(bool) { play(); }

void SVInitViewController::play() {
  if (!player) return;
  player->setNumberOfLoops(-1);
  player->play();
}

void SVInitViewController::stop() {
  if (player) player->stop();
}

void SVInitViewController::inc() {
  // Each addition is done in single precision on the value read back from the bar, which
  // keeps it at most 1: that is what makes the labels appear on ticks 51, 75 and 108.
  progress1->setProgress(progress1->progress() + 0.02f);
  // The value is read back after the addition, so the next bar takes its first step on the very
  // tick that fills this one. The second bar thus takes 25 steps of 0.04, on ticks 51 to 75, and
  // the third 34 steps of 0.03, on ticks 75 to 108, since 33 steps reach only 0.99.
  if (progress1->progress() >= 1) {
    lbl1->setHidden(false);
    progress2->setProgress(progress2->progress() + 0.04f);
  }
  if (progress2->progress() >= 1) {
    lbl2->setHidden(false);
    progress3->setProgress(progress3->progress() + 0.03f);
  }
  if (progress3->progress() >= 1) lbl3->setHidden(false);
  // The mean of the three bars, full only when all of them are. On tick 75 it is (1 + 1 + 0.03) /
  // 3, about 0.68.
  progressTot->setProgress((progress1->progress() + progress2->progress() + progress3->progress()) /
                           3);
  if (progressTot->progress() >= 1) {
    // The bars stay full, so another tick would schedule a second flip and push the observer
    // twice. This happens on tick 108, about 5.4 seconds after the start, and the flip follows at
    // about 6.4.
    _timer->invalidate();
    const auto weak = platform::weakSelf(this);
    platform::RunLoop::performAfter(1.0, [weak] {
      if (auto self = weak.lock()) self->flip();
    });
  }
}

void SVInitViewController::flip() { _flip(); }

void SVInitViewController::_flip() {
  // Without a storyboard or a navigation controller there is nowhere to go, and the splash stays.
  // The timer has already ended by then, so nothing tries again.
  if (!storyboard() || !navigationController()) return;
  if (auto observer = storyboard()->instantiate("cam")) {
    // Pushed on top rather than put in its place: the splash remains the root of the stack, where
    // the spiritism screen looks for it to pause the melody.
    navigationController()->pushViewController(observer, true);
  }
}
