/*
 * Lets the seen ghost speak at irregular intervals. manageSound starts a detached thread and
 * re-arms a one-shot timer; the thread picks a word under the population lock, sends its written
 * form to the main thread and then speaks it. The chain runs until viewWillDisappear invalidates
 * the timer.
 */
#include "ghost/SVGhostSound.h"
#include "observer/SVViewController.h"
#include "platform/exec/Random.h"
#include "platform/exec/RunLoop.h"
#include "platform/exec/SharedSelf.h"
#include "platform/exec/Threads.h"
#include "platform/system/AppEvents.h"
#include "platform/system/Bundle.h"
#include "platform/system/Log.h"

void SVViewController::manageSound() {
  const auto weak = platform::weakSelf(this);
  platform::Thread::detach("ghost speech", [weak] {
    if (auto screen = weak.lock()) screen->_manageSound();
  });
  // One-shot, so that each round draws a new delay: a draw of 0.5 gives 17.5 seconds.
  _manageSoundTimer =
      platform::Timer::scheduled(15 + 5 * platform::Random::uniform(), false, [weak] {
        if (auto screen = weak.lock()) screen->manageSound();
      });
}

void SVViewController::_manageSound() {
  std::optional<std::string> word;
  std::unique_lock population(*_ghostList);
  const auto ghost = ghostInfo();
  if (ghost && ghost->hasVoice()) {
    auto choice = SVGhostSound::getNext(ghost->isFriendly());
    word = choice["word"];
    const std::string& table = choice["table"];
    const std::string& index = choice["index"];
    platform::Log::out("index : " + index + "\n");
    const std::string written = platform::Bundle::main().localizedString(index, "", table);
    platform::Log::out("said : " + *word + " written : " + written + "\n");
    platform::AppEvents::record("word", {{"index", index},
                                         {"table", table},
                                         {"word", *word},
                                         {"written", written},
                                         {"ghost", ghost->id()}});
    const auto weak = platform::weakSelf(this);
    // The lock is still held here. Waiting could deadlock if the main thread wanted the same lock.
    platform::RunLoop::performOnMain(
        [weak, written] {
          if (auto screen = weak.lock()) screen->_manageSound(written);
        },
        platform::RunLoop::Wait::No);
  }
  // Released before speaking, so that the population is not locked during the speech call.
  population.unlock();
  if (word && isDisplay) fliteEngine->speak("cmu_us_awb", 0.0f, 0.0f, 8.0f, *word);
}

void SVViewController::_manageSound(const std::string& written) {
  const auto weak = platform::weakSelf(this);
  // The text appears after 3 seconds and is cleared at 6, so it stays for 3.
  platform::RunLoop::performAfter(3.0, [weak, written] {
    if (auto screen = weak.lock()) screen->lblText->setText(written);
  });
  platform::RunLoop::performAfter(6.0, [weak] {
    if (auto screen = weak.lock()) screen->lblText->setText(std::nullopt);
  });
}
