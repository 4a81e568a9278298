#include <algorithm>
#include <cmath>

#include "platform/exec/Random.h"
#include "platform/exec/RunLoop.h"
#include "platform/system/AppEvents.h"
#include "platform/system/Bundle.h"
#include "platform/system/Format.h"
#include "spiritism/SVAnswerLevel.h"
#include "spiritism/SVSpiritismViewController.h"

namespace {

// A buffer whose mask fraction is below this (a level above 0.25) counts as loud.
constexpr double kLoudMask = 0.75;
// A recording whose loudest level is at most this heard no question.
constexpr double kQuestionLevel = 0.25;
constexpr double kWalkStart = 0.5;
constexpr double kWalkStep = 0.05;
constexpr double kAnalysisTick = 0.01;
constexpr double kCursorExponent = 0.4;

constexpr const char* kAnswerVoice = "cmu_us_awb";

std::string localizedText(const std::string& key) {
  return platform::Bundle::main().localizedText(key);
}
constexpr float kAnswerPitch = 70.0f;
constexpr float kAnswerVariance = 10.0f;
constexpr float kAnswerSpeed = 2.1f;

const platform::Color kYesWalkColor = platform::Color::rgb(1, 0, 0);
const platform::Color kNoWalkColor = platform::Color::rgb(0, 1, 0);

// One step of a walk, up on an odd draw and down on an even one, kept within [0, 1].
void step(std::list<double>& walk) {
  const int r = platform::Random::next();
  const double last = walk.back();
  if (r % 2 != 0) {
    walk.push_back(std::min(last + kWalkStep, 1.0));
  } else {
    const double v = last - kWalkStep;
    walk.push_back(v > 0.0 ? v : 0.0);
  }
}

// Where the walks stand against each other: the side is -1 while the yes walk is below the
// no walk (the answer is then "YES"), and the gap is their distance raised to 0.4.
struct WalkGap {
  double side;
  double gap;

  WalkGap(double yes, double no)
      : side(yes < no ? -1.0 : 1.0), gap(std::pow(std::abs(yes - no), kCursorExponent)) {}
  bool isYes() const { return side < 0; }
  // The cursor's place along the scale, from 0 (its left end) to 1: the middle when level,
  // right of it for "YES".
  double cursorFraction() const { return (1 - side * gap) * 0.5; }
  int percent() const { return static_cast<int>(std::abs(side * gap) * 100); }
};

}  // namespace

void SVSpiritismViewController::addBuffer(const cv::Mat_<float>& buffer) {
  const SVAnswerLevel measured = SVAnswerLevel::measure(buffer);
  // The history, the silence timer and the views belong to the main thread; this queue waits
  // for it, so the buffers that arrive meanwhile find the lock taken and are dropped.
  platform::RunLoop::performOnMain([this, measured] { addLevel(measured.level, measured.mask); },
                                   platform::RunLoop::Wait::UntilDone);
}

void SVSpiritismViewController::addLevel(double level, double mask) {
  // A buffer already on its way when the recording ended belongs to no recording.
  if (!isRec) return;
  _p.push_back(level);
  displayP();
  _max = std::max(_max, level);
  // Before the silence timer first exists (the first 3 seconds), loud buffers re-arm nothing.
  if (_autoStopTimer && mask < kLoudMask && _autoStopTimer->isValid()) {
    _autoStopTimer->invalidate();
    autoStop();
  }
  setFrame(mask);
}

void SVSpiritismViewController::displayP() {
  graph->setGraphWithList(_p, std::nullopt);
  redrawGraph();
}

void SVSpiritismViewController::redrawGraph() {
  // The labels of the previous pass go before the new pass adds its own.
  while (!graph->subviews().empty()) graph->subviews().back()->removeFromSuperview();
  graph->setNeedsDisplay();
}

void SVSpiritismViewController::setFrame(double fraction) {
  viewRecMask->setFrame(
      platform::Rect(_orgineRecFrame.x(), _orgineRecFrame.y(), _orgineRecFrame.width(),
                     static_cast<float>(static_cast<double>(_orgineRecFrame.height()) * fraction)));
}

void SVSpiritismViewController::startAnalys() {
  isAnalysing = true;
  _yes = {kWalkStart};
  _no = {kWalkStart};
  drawAnalys();
  if (analysTimer) analysTimer->invalidate();
  analysTimer.reset();
  // The walks stop once they are as long as the history; with fewer than two levels no step
  // could ever get them there, so the analysis ends at once.
  if (_p.size() < 2) {
    stopAnalys();
    return;
  }
  analysTimer = scheduled(kAnalysisTick, true, &SVSpiritismViewController::analys);
}

void SVSpiritismViewController::analys() {
  if (!isAnalysing) return;
  step(_yes);
  step(_no);
  drawAnalys();
  if (_yes.size() >= _p.size()) stopAnalys();
}

void SVSpiritismViewController::drawAnalys() {
  graph->setGraphWithList(_p, std::nullopt);
  graph->addGraphWithList(_yes, kYesWalkColor);
  graph->addGraphWithList(_no, kNoWalkColor);
  redrawGraph();
  // Without a question there is no answer to point at: the cursor stays in the middle.
  const double fraction =
      questionDetected() ? WalkGap(_yes.back(), _no.back()).cursorFraction() : 0.5;
  const platform::Rect& scale = imgSlide->frame();
  imgSlideCursor->setCenter(
      {static_cast<float>(scale.x() + fraction * scale.width()), scale.midY()});
}

bool SVSpiritismViewController::questionDetected() const {
  return _p.size() >= 2 && _max > kQuestionLevel;
}

void SVSpiritismViewController::stopAnalys() {
  // The answer as the session gives it (and speaks it, in English); the label shows it in the
  // user's language.
  std::string answer = "No question detected";
  std::string shown = localizedText("spiritism_noQuestion");
  if (!questionDetected()) {
    // Without a microphone nothing could be heard: say so rather than blame the question.
    if (!captureDeviceInputTypeAudio) {
      shown = localizedText("spiritism_noMicrophone");
    } else if (!captureDeviceInputTypeAudio->device()->isConnected()) {
      shown = localizedText("spiritism_microphoneGone");
    }
  } else {
    const WalkGap where(_yes.back(), _no.back());
    answer = where.isYes() ? "YES" : "NO";
    fliteEngine->speak(kAnswerVoice, kAnswerPitch, kAnswerVariance, kAnswerSpeed, answer);
    shown = platform::format("%@", {localizedText("spiritism_" + answer)});
    lblPercent->setText(platform::format("%d%%", {where.percent()}));
  }
  lblAccurency->setText(shown);
  isAnalysing = false;
  if (analysTimer) analysTimer->invalidate();
  analysTimer.reset();
  const auto& percent = lblPercent->text();
  platform::AppEvents::record(
      "answer", {{"text", answer},
                 {"percent", percent ? nlohmann::json(*percent) : nlohmann::json(nullptr)},
                 {"steps", _yes.size() - 1}});
}
