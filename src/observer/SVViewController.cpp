/*
 * Runs the observer screen from loading to disappearance, and the lives of its ghosts in between.
 * loadView sets the starting values and the ghost list, viewDidLoad makes the sensor managers,
 * viewDidAppear starts capture, sensors and timers, and viewWillDisappear ends capture, the timers
 * and the voice. While the screen shows, animat drives births, deaths and instruments about three
 * times a second, and a faster timer places the ghosts. Both depend on the pose that the sensor
 * callbacks record in orientation_.
 */
#include "observer/SVViewController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ghost/SVGhostTables.h"
#include "kr/capture/KR_Frame.h"
#include "observer/ReviewRequest.h"
#include "observer/SVSettingsViewController.h"
#include "platform/capture/CaptureSessionPreset.h"
#include "platform/exec/Random.h"
#include "platform/exec/SharedSelf.h"
#include "platform/exec/Threads.h"
#include "platform/system/AppEvents.h"
#include "platform/system/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"

namespace {

constexpr const char* kAnnouncementVoice = "cmu_us_awb";
// An EMF bar at its full height, in points: the meter at 1.
constexpr double kTallestEMFBar = 58;

nlohmann::json describe(const SVGhost& ghost) {
  // The type indexes the table through at(), so a type outside it throws instead of being
  // journaled under a wrong key.
  return {{"id", ghost.id()},
          {"type", ghost.type()},
          {"typeKey", SVGhostTables::kTypes.at(static_cast<std::size_t>(ghost.type())).key},
          {"form", ghost.form()},
          {"formId", ghost.formId()},
          {"age", ghost.age()},
          {"dist", ghost.dist()},
          {"angle", ghost.angle()},
          {"bornDate", ghost.bornDate()},
          {"deathDate", ghost.deathDate()},
          {"frequency", ghost.frequency()}};
}

}  // namespace

SVViewController::~SVViewController() {
  // Covers a screen destroyed without having disappeared first. Timers are null until they are
  // first scheduled, hence the test.
  for (auto* timer : {&timer_anim, &timer_manageGhostPos, &_manageSoundTimer}) {
    if (*timer) (*timer)->invalidate();
  }
}

void SVViewController::loadView() {
  KR_CaptureViewController::loadView();
  localisedDictionary = platform::Bundle::main().localizedInfoDictionary();
  intensity_ = 1.0;
  frequency_ = 0.5;
  _video_orientation = platform::kVideoOrientationPortrait;
  _session_preset = platform::CaptureSessionPreset::kMedium;
  _pixelFormat = static_cast<std::int32_t>(platform::kPixelFormat420YpCbCr8BiPlanarVideoRange);
  _ghostList = std::make_shared<SVGhostList>();
  _ghostList->setObserver(platform::sharedSelf(this));
  fliteEngine = std::make_shared<FliteTTS>();
  // Decided once per loaded view; ghostDied reads it at each death.
  if (ReviewRequestCountSession()) shouldAskForReview = true;
}

void SVViewController::viewDidLoad() {
  KR_CaptureViewController::viewDidLoad();
  setDeviceVideo();
  locationManager = std::make_unique<platform::LocationManager>();
  locationManager->setDesiredAccuracyBest();
  locationManager->setDelegate(
      std::static_pointer_cast<platform::LocationManagerDelegate>(platform::sharedSelf(this)));
  locationManager->setHeadingFilter(0.5);
  motionManager = std::make_unique<platform::MotionManager>();
}

void SVViewController::viewWillAppear(bool animated) {
  if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true, animated);
}

void SVViewController::viewDidAppear(bool animated) {
  KR_CaptureViewController::viewDidAppear(animated);
  // Restarts the wait for the next birth at each appearance, so time spent on another screen does
  // not count towards it.
  _ghostList->setInitialNextPop();
  startCapture();
  locationManager->startUpdatingHeading();
  // A serial queue handles gravity samples one at a time and in order. The handler runs off the
  // main thread, so it must touch no view; it only records into orientation_, which has its own
  // lock.
  motionQueue = platform::DispatchQueue::serial("motion");
  const auto weak = platform::weakSelf(this);
  motionManager->startDeviceMotionUpdates(motionQueue, [weak](const platform::GravityVector& g) {
    if (auto screen = weak.lock()) screen->handleGravity(g);
  });
  manageSound();
  startEndlessAnimations();
  // The needle swings on every third tick, 3 × 0.33 = 0.99 s, which fits the 1.0 its animation is
  // given. Scheduling here relies on viewWillDisappear having invalidated the timers of an earlier
  // showing; otherwise two sets would tick.
  timer_anim = platform::Timer::scheduled(0.33, true, [weak] {
    if (auto screen = weak.lock()) screen->animat();
  });
  timer_manageGhostPos = platform::Timer::scheduled(1.0 / 30, true, [weak] {
    if (auto screen = weak.lock()) screen->manageGhostPosition();
  });
  isDisplay = true;
}

void SVViewController::viewWillDisappear(bool animated) {
  if (auto* navigation = navigationController())
    navigation->setNavigationBarHidden(false, animated);
  if (avCaptureVideoDataOutput && captureSession)
    captureSession->removeOutput(avCaptureVideoDataOutput);
  // With animat stopped, no birth or death is announced after the voice is silenced below.
  for (auto* timer : {&timer_anim, &timer_manageGhostPos, &_manageSoundTimer}) {
    if (*timer) (*timer)->invalidate();
  }
  KR_CaptureViewController::stop();
  isDisplay = false;
  fliteEngine->stopTalking();
}

void SVViewController::prepareForSegue(const platform::StoryboardSegue& segue) {
  if (segue.identifier == "cam2set") {
    if (auto settings = std::dynamic_pointer_cast<SVSettingsViewController>(segue.destination)) {
      // Has to happen here, before the settings view loads, because its viewDidLoad reads the
      // slider values from `parent`.
      settings->parent = platform::sharedSelf(this);
    }
  }
}

void SVViewController::didReceiveMemoryWarning() {
  KR_CaptureViewController::didReceiveMemoryWarning();
  KR_Frame::cleanStats();
}

void SVViewController::animat() {
  manageVie();
  const std::array bars{&imgEMF1, &imgEMF2, &imgEMF3, &imgEMF4, &imgEMF5, &imgEMF6};
  double level = 0;
  for (auto* bar : bars) {
    animatEMF(**bar);
    // Each bar counts from 0 to 1: hidden gives 0, and 87 points, 1.5 times full height, still
    // gives 1. Six bars of 40 points average 0.69.
    level += (*bar)->isHidden() ? 0.0 : std::min(1.0, (*bar)->frame().height() / kTallestEMFBar);
  }
  // The meter's level as its bars show it, for the session's journal, to the hundredth.
  platform::AppEvents::sample("emf", {{"level", std::round(level / bars.size() * 100) / 100}});
  animatAiguille();
  animatFrequency();
}

void SVViewController::announce(const std::string& text) {
  fliteEngine->speak(kAnnouncementVoice, 70.0f, 20.0f, 0.8f, text);
}

void SVViewController::manageVie() {
  // No birth before the pose is known. Samples are only ever replaced, so once both have come
  // the birth's placement below finds them.
  const auto pose = orientation_.latest();
  if (!pose.heading || !pose.gravity) {
    // Renewed on every tick without a pose, so the wait for the first birth starts only once both
    // samples are there.
    _ghostList->setInitialNextPop();
    return;
  }
  // A ghost comes back only on the tick of a birth. It is placed and given its frequency before
  // describe() reads it for the journal.
  if (auto ghost = _ghostList->vie()) {
    orientation_.place(*ghost);
    ghost->setFrequency(frequency_ * platform::Random::uniform());
    // Each ghost gets a dot of its own, copied from the hidden pattern imgGhostPoint, so several
    // can show on the radar at once.
    auto dot = std::make_shared<platform::ImageView>(imgGhostPoint->frame());
    dot->setImage(imgGhostPoint->image());
    dot->setHighlightedImage(imgGhostPoint->highlightedImage());
    dot->setHidden(false);
    dot->setUserInteractionEnabled(false);
    ghost->setImgPoint(dot);
    view()->addSubview(dot);
    platform::AppEvents::record("ghost_born", describe(*ghost));
    announce("Ghost. signal. acquired.");
  }
  _ghostList->checkLive();
}

void SVViewController::ghostDied(const std::shared_ptr<SVGhost>& ghost) {
  if (const auto& dot = ghost->imgPoint()) {
    dot->setHidden(true);
    dot->removeFromSuperview();
  }
  // Cleared only after the dot has left the view, since this pointer is how the dot is found.
  ghost->setImgPoint(nullptr);
  platform::AppEvents::record("ghost_died", {{"id", ghost->id()}});
  announce("Signal. lost.");
  // The alert needs both conditions; ReviewRequestShouldAsk is not even called unless loadView
  // raised the flag.
  if (shouldAskForReview && ReviewRequestShouldAsk()) ReviewRequestShowAlert();
}
