#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/SVApplication.h"
#include "platform/exec/Timer.h"
#include "platform/sensors/DevicePose.h"
#include "programs/headless/EventLog.h"
#include "programs/headless/HeadlessPlatform.h"
#include "programs/headless/Scenario.h"
#include "programs/headless/ScenarioMicrophone.h"

namespace headless {

// Plays a scenario on the running app: moves the device's pose, presses what it says when it
// says, chooses for the share sheets, and logs each step as an `action` event (with `ok` false and
// a reason when the step could not be done, e.g. the outlet is not on the screen shown then).
class ScenarioPlayer {
 public:
  // `platform` is the run's, installed while the player plays. The scenario's pose goes to
  // `truth` when there is one (the pose the room is seen from, its sensors read with noise),
  // else to the platform's device.
  ScenarioPlayer(Scenario scenario, SVApplication& app, HeadlessPlatform& platform,
                 std::shared_ptr<ScenarioMicrophone> microphone, EventLog& events,
                 platform::DevicePose* truth = nullptr);
  ~ScenarioPlayer();
  ScenarioPlayer(const ScenarioPlayer&) = delete;
  ScenarioPlayer& operator=(const ScenarioPlayer&) = delete;

  // Schedules everything from the current virtual time on.
  void start();

 private:
  void perform(const Scenario::Action& action);
  // Each step of perform: what went wrong, or nothing when it was done.
  std::string tap(const std::string& name);
  std::string recordQuestion(const std::filesystem::path& wav);
  std::string answerAlert(int index);
  void apply(const Scenario::Sample& sample);
  void turnTowardsGhost();
  std::shared_ptr<platform::View> outlet(const std::string& name) const;

  Scenario scenario_;
  SVApplication& app_;
  HeadlessPlatform& platform_;
  platform::DevicePose& pose_;  // where the scenario's pose goes
  std::shared_ptr<ScenarioMicrophone> microphone_;
  EventLog& events_;
  std::shared_ptr<platform::Timer> pan_;
  std::shared_ptr<platform::Timer> follow_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace headless
