/*
 * Plays a scenario against the running app. start puts the samples and actions on the run loop,
 * timed from the moment it is called; apply then sets the device pose, and perform carries out an
 * action and writes an "action" event with its result. The heading has three writers: the pan
 * timer, the timer that follows a ghost, and samples with a heading of their own. A later one
 * stops the timers it replaces.
 */
#include "programs/headless/ScenarioPlayer.h"

#include <cmath>
#include <numbers>

#include "observer/SVViewController.h"
#include "platform/exec/Clock.h"
#include "platform/exec/RunLoop.h"
#include "platform/sensors/DevicePose.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"

namespace headless {
namespace {

// Seconds between heading updates; a pan of 6 degrees a second moves 0.6 degrees a step.
constexpr double kPanStep = 0.1;

}  // namespace

// The scripted movement goes to truth when one is given, so the platform's own pose can differ
// from it; otherwise it goes to the platform's pose.
ScenarioPlayer::ScenarioPlayer(Scenario scenario, SVApplication& app, HeadlessPlatform& platform,
                               std::shared_ptr<ScenarioMicrophone> microphone, EventLog& events,
                               platform::DevicePose* truth)
    : scenario_(std::move(scenario)),
      app_(app),
      platform_(platform),
      pose_(truth ? *truth : platform.devicePose()),
      microphone_(std::move(microphone)),
      events_(events) {}

ScenarioPlayer::~ScenarioPlayer() {
  *alive_ = false;
  // Both timers repeat and capture this, so they have to stop before the player is gone. The steps
  // queued by start check alive_ instead.
  if (pan_) pan_->invalidate();
  if (follow_) follow_->invalidate();
}

void ScenarioPlayer::start() {
  const double origin = platform::Clock::now();
  std::weak_ptr<bool> alive = alive_;
  auto later = [origin, alive](double t, std::function<void()> step) {
    // With origin 100, a step at t = 5 queued when the clock shows 100.2 waits 4.8 s. A time
    // already past gives 0, not a negative delay.
    platform::RunLoop::performAfter(std::max(0.0, origin + t - platform::Clock::now()),
                                    [alive, step = std::move(step)] {
                                      // The lock fails once the player is destroyed, and the step,
                                      // which captures this, is then skipped.
                                      if (alive.lock()) step();
                                    });
  };
  if (scenario_.pan) {
    const Scenario::Pan pan = *scenario_.pan;
    // Set at once, because the timer first fires 0.1 s later. A start of -90 becomes 270.
    pose_.scriptHeading(std::fmod(pan.from + 360.0, 360.0));
    pan_ = platform::Timer::scheduled(kPanStep, true, [this, origin, pan] {
      // Worked out from the time since the start and not added up step by step, so a late or
      // missed tick does not shift the pan.
      const double heading = pan.from + pan.degreesPerSecond * (platform::Clock::now() - origin);
      // fmod keeps the sign, hence the second round: -750 gives -30, then 330. The result lies
      // from 0 up to, but not including, 360.
      pose_.scriptHeading(std::fmod(std::fmod(heading, 360.0) + 360.0, 360.0));
    });
  }
  for (const auto& sample : scenario_.samples) later(sample.t, [this, sample] { apply(sample); });
  for (const auto& action : scenario_.actions) later(action.t, [this, action] { perform(action); });
}

void ScenarioPlayer::apply(const Scenario::Sample& sample) {
  auto& device = pose_;
  if (sample.heading) {
    // An explicit heading takes over from the pan and from following a ghost.
    if (pan_) pan_->invalidate();
    if (follow_) follow_->invalidate();
    device.scriptHeading(*sample.heading);
  }
  if (sample.gravity) {
    const auto& g = *sample.gravity;
    device.setGravity(g[0], g[1], g[2]);
  }
}

// Looked up when the action is played, so a name is found just on the screen then on top.
std::shared_ptr<platform::View> ScenarioPlayer::outlet(const std::string& name) const {
  return app_.navigation().topViewController()->view()->findByName(name);
}

void ScenarioPlayer::turnTowardsGhost() {
  // Goes through the whole stack, so the ghost is followed even with another screen on top.
  // Without an observer screen or a ghost the heading stays as it is.
  for (const auto& screen : app_.navigation().viewControllers()) {
    auto observer = std::dynamic_pointer_cast<SVViewController>(screen);
    if (!observer || observer->ghostList()->aList().empty()) continue;
    // The angle is in radians: pi/2 is 90 degrees, and 720 - 90 = 630 gives heading 270. Starting
    // from 720 keeps the result from going negative for angles up to two full turns.
    const double angle = observer->ghostList()->aList().front()->angle();
    // Upright, the line of sight points at bearing (360 - heading) degrees of the ghost model.
    pose_.scriptHeading(std::fmod(720.0 - angle * 180.0 / std::numbers::pi, 360.0));
  }
}

// Like the other helpers, it answers an empty text on success and the reason otherwise. A missing
// outlet, one that is not a button and a hidden button get the same answer.
std::string ScenarioPlayer::tap(const std::string& name) {
  auto button = std::dynamic_pointer_cast<platform::Button>(outlet(name));
  if (!button || button->isHidden()) return "no button '" + name + "' on the screen shown";
  button->tap();
  return {};
}

std::string ScenarioPlayer::recordQuestion(const std::filesystem::path& wav) {
  auto button = std::dynamic_pointer_cast<platform::Button>(outlet("butRec"));
  if (!button) return "no record button on the screen shown";
  // The file goes into the microphone before the button is tapped, so the recording does not begin
  // on silence. The button is looked for first, so a wrong screen leaves the microphone untouched.
  if (const auto played = microphone_->play(wav); played.failed()) return played.message();
  button->tap();
  return {};
}

std::string ScenarioPlayer::answerAlert(int index) {
  auto alert = platform_.alertCenter().topAlert();
  if (!alert) return "no alert on screen";
  // With two buttons, 1 is accepted and 2 is not. Negative indexes are refused when the scenario
  // is parsed.
  if (index >= static_cast<int>(alert->buttonTitles().size())) {
    return "the alert has no button " + std::to_string(index);
  }
  alert->dismissWithButtonIndex(index);
  return {};
}

// A failed action does not stop the run: the reason goes into the event, and later actions still
// come at their own times.
void ScenarioPlayer::perform(const Scenario::Action& action) {
  nlohmann::json fields{{"kind", Scenario::actionName(action.kind)}};
  if (!action.target.empty()) fields["target"] = action.target;
  std::string failure;
  switch (action.kind) {
    case Scenario::ActionKind::Tap:
      failure = tap(action.target);
      break;
    case Scenario::ActionKind::Segue:
      if (!app_.storyboard().performSegue(action.target, *app_.navigation().topViewController())) {
        failure = "segue '" + action.target + "' cannot start from the screen shown";
      }
      break;
    case Scenario::ActionKind::Back:
      if (!app_.window()->goBack()) failure = "there is no way back from the screen shown";
      break;
    case Scenario::ActionKind::Record:
      fields["file"] = action.wav.filename().string();
      failure = recordQuestion(action.wav);
      break;
    case Scenario::ActionKind::Share:
      platform_.chooseNextShare(action.target);
      break;
    case Scenario::ActionKind::Alert:
      fields["index"] = action.index;
      failure = answerAlert(action.index);
      break;
    case Scenario::ActionKind::Key:
      if (!app_.window()->keyPressed(action.target)) {
        failure = "the key '" + action.target + "' does nothing on the screen shown";
      }
      break;
    case Scenario::ActionKind::LookAtGhost:
      // The pan has to end first, or both timers would keep setting the heading in turn.
      if (pan_) pan_->invalidate();
      // Turns now, as the timer's first step comes 0.1 s later; its steps then keep up with a
      // moving ghost.
      turnTowardsGhost();
      follow_ = platform::Timer::scheduled(kPanStep, true, [this] { turnTowardsGhost(); });
      break;
  }
  // Written after the action, so the event tells the result: a failed tap has ok false and a
  // reason, a successful one has ok true and no reason.
  fields["ok"] = failure.empty();
  if (!failure.empty()) fields["reason"] = failure;
  events_.write("action", fields);
}

}  // namespace headless
