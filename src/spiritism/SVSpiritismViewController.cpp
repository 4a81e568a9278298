/*
 * Runs the recording half of the screen, from the press of the button to the start of the
 * analysis. pressRec resets the state, attaches an audio output through startCapture and sets two
 * timers. Buffers then reach captureOutput on a concurrent queue, which passes one at a time to
 * addBuffer. Whichever timer ends the recording calls stopCapture, which undoes what startCapture
 * and pressRec set up and hands over to startAnalys. The output pointer doubles as the mark that a
 * capture is attached, so it must be cleared before another one can start.
 */
#include "spiritism/SVSpiritismViewController.h"

#include <cassert>

#include "platform/capture/SampleConversion.h"
#include "platform/exec/RunLoop.h"
#include "platform/exec/SharedSelf.h"
#include "platform/exec/Threads.h"
#include "platform/system/AppEvents.h"
#include "platform/system/Bundle.h"
#include "platform/system/Log.h"
#include "platform/ui/NavigationController.h"
#include "splash/SVInitViewController.h"

namespace {

constexpr double kLongestRecording = 10.0;
// Seconds before autoStop starts the silence timer. With kSilenceDelay this gives the earliest
// stop by silence: 3 + 1 = 4 seconds after the press.
constexpr double kSilenceListeningStart = 3.0;
constexpr double kSilenceDelay = 1.0;

}  // namespace

void SVSpiritismViewController::viewDidLoad() {
  KR_CaptureViewController::viewDidLoad();
  setDeviceAudio();
  isRec = false;
  viewRecMask->setBackgroundColor(platform::Color::white(0.0f, 0.5f));
  // Three equal values give the graph a flat line at 0.5 before anything is recorded.
  graph->setGraphWithCVMat(cv::Mat_<double>(3, 1, 0.5));
  graph->setBackgroundColor(platform::Color::clear());
  graph->setAxisColor(platform::Color::whiteColor());
  graph->setLineColor(platform::Color::whiteColor());
  graph->setNbGraduation(5);
  // Taken here, while the mask still has its laid-out frame, because recording resizes it.
  _orgineRecFrame = viewRecMask->frame();
  viewResult->setHidden(false);
  // Said before the first question, so that no one asks into a machine that cannot hear.
  if (!captureDeviceInputTypeAudio) {
    lblAccurency->setText(platform::Bundle::main().localizedText("spiritism_noMicrophone"));
  }
  fliteEngine = std::make_shared<FliteTTS>();
}

void SVSpiritismViewController::pressRec(platform::Control& sender) {
  if (!platform::RunLoop::isMainThread()) {
    // Capturing sender by reference is sound only because the call waits: the caller's frame
    // outlives the lambda.
    platform::RunLoop::performOnMain([this, &sender] { pressRec(sender); },
                                     platform::RunLoop::Wait::UntilDone);
    return;
  }
  // A second press must not clear _p while it is being filled or while the walks still run along
  // it.
  if (isAnalysing || isRec) return;
  _p.clear();
  // The old levels are gone and isRec is set before startCapture attaches the output, since
  // buffers may arrive on the audio queue from that moment.
  isRec = true;
  startCapture();
  butRec->setHighlighted(true);
  viewRecMask->setHidden(false);
  setFrame(1.0);
  // invalidateRecordingTimers leaves its pointers set, so the spent silence timer of the previous
  // recording is dropped here. The pointer then stays null until autoStop runs.
  _autoStopTimer.reset();
  lblAccurency->setText(std::nullopt);
  lblPercent->setText(std::nullopt);
  platform::Log::system("stop10");
  platform::AppEvents::record("recording", {{"state", "start"}});
  // The upper limit, which holds however long the sound goes on. Both timers are one-shot and
  // start together, so in silence autoStop runs at 3 seconds and stopCapture at 4, well before
  // this one is due.
  stop10 = scheduled(kLongestRecording, false, &SVSpiritismViewController::stopCapture);
  timerAutoStop = scheduled(kSilenceListeningStart, false, &SVSpiritismViewController::autoStop);
}

void SVSpiritismViewController::autoStop() {
  _autoStopTimer = scheduled(kSilenceDelay, false, &SVSpiritismViewController::stopCapture);
}

std::shared_ptr<platform::Timer> SVSpiritismViewController::scheduled(
    double interval, bool repeats, void (SVSpiritismViewController::*operation)()) {
  // The timer keeps the screen alive, so a recording or an analysis left behind by the back
  // button still runs to its end and gives the melody back.
  auto screen = platform::sharedSelf(this);
  // Unary * binds tighter than .*, so this calls the member function on the screen that the shared
  // pointer holds.
  return platform::Timer::scheduled(interval, repeats,
                                    [screen, operation] { (*screen.*operation)(); });
}

void SVSpiritismViewController::startCapture() {
  if (avCaptureAudioDataOutput) {
    // The session's running flag as a raw byte, as the capture code has always printed it.
    const bool running = captureSession && captureSession->isRunning();
    platform::Log::out(std::string(1, static_cast<char>(running)) + "\n");
    return;
  }
  // The melody stops before the output is attached, so that the microphone does not pick it up.
  // stopCapture starts it again.
  if (auto splash = splashScreen()) splash->stop();
  _max = 0;
  avCaptureAudioDataOutput = platform::CaptureAudioDataOutput::create();
  // On a concurrent queue two callbacks may overlap, which is why captureOutput needs the lock.
  sampleBufferCallbackQueue = platform::DispatchQueue::concurrent("spiritism_audio");
  avCaptureAudioDataOutput->setSampleBufferDelegate(
      std::static_pointer_cast<platform::CaptureSampleBufferDelegate>(platform::sharedSelf(this)),
      sampleBufferCallbackQueue);
  if (captureSession && captureSession->canAddOutput(avCaptureAudioDataOutput)) {
    captureSession->addOutput(avCaptureAudioDataOutput);
  } else {
    // Clearing the pointer lets the next press try again instead of taking the early return above.
    // pressRec still sets its timers after this, so stopCapture runs and brings the screen back to
    // rest.
    avCaptureAudioDataOutput.reset();
    platform::Log::system("ERROR: Capture Audio Data Output cannot be add to capture.");
  }
}

void SVSpiritismViewController::captureOutput(
    platform::CaptureOutput& /*output*/,
    const std::shared_ptr<platform::CaptureSampleBuffer>& sampleBuffer,
    platform::CaptureConnection& /*connection*/) {
  const platform::AudioStreamDescription* desc = sampleBuffer->audioStreamDescription();
  if (desc == nullptr) return;
  using platform::kAudioFormatLinearPCM;  // so the assertion reads as the precondition is written
  assert(desc->mFormatID == kAudioFormatLinearPCM);
  // The conversion below reads 16-bit samples and the measure expects a single channel, so buffers
  // of another layout are dropped.
  if (desc->mChannelsPerFrame != 1 || desc->mBitsPerChannel != 16) return;
  auto samples = platform::int16SamplesAsFloats(*sampleBuffer);
  if (!samples) return;
  // The question is kept whole; only its measure skips what comes while a buffer is measured.
  platform::AppEvents::heard(*samples, desc->mSampleRate);
  std::unique_lock admitted(lock, std::try_to_lock);
  if (!admitted.owns_lock()) return;
  // The matrix is a one-row view of the samples, not a copy. Both samples and the lock live until
  // addBuffer returns, so addBuffer must not keep the matrix for later use.
  addBuffer(cv::Mat_<float>(1, static_cast<int>(samples->size()), samples->data()));
}

void SVSpiritismViewController::stopCapture() {
  // Comes first because the other timers may still be pending. After a stop by silence at 4
  // seconds, stop10 would otherwise call this again at 10 seconds and start another analysis.
  invalidateRecordingTimers();
  stop();
  if (avCaptureAudioDataOutput) {
    if (captureSession) captureSession->removeOutput(avCaptureAudioDataOutput);
    avCaptureAudioDataOutput.reset();
  }
  viewRecMask->setHidden(true);
  butRec->setHighlighted(false);
  if (auto splash = splashScreen()) splash->play();
  isRec = false;
  platform::AppEvents::record("recording", {{"state", "stop"}, {"levels", _p.size()}});
  startAnalys();
}

void SVSpiritismViewController::invalidateRecordingTimers() {
  for (auto* timer : {&stop10, &timerAutoStop, &_autoStopTimer}) {
    // A pointer may be null: _autoStopTimer is, when the recording ends before autoStop has run.
    if (*timer) (*timer)->invalidate();
  }
}

// Null without a navigation controller, or when the root of the stack is another kind of screen.
// startCapture and stopCapture then leave the melody alone.
std::shared_ptr<SVInitViewController> SVSpiritismViewController::splashScreen() const {
  auto* navigation = navigationController();
  if (!navigation) return nullptr;
  return std::dynamic_pointer_cast<SVInitViewController>(navigation->viewControllers().front());
}
