#pragma once

#include <list>
#include <memory>
#include <mutex>
#include <opencv2/core.hpp>
#include <string>

#include "kr/capture/KR_CaptureViewController.h"
#include "kr/graph/KRGraphView.h"
#include "platform/capture/CaptureAudioDataOutput.h"
#include "platform/capture/CaptureSampleBufferDelegate.h"
#include "platform/exec/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "speech/FliteTTS.h"

class SVInitViewController;

// The spiritism screen: a press of the record button records the microphone for 4 to 10
// seconds (it stops a second after the last loud buffer, never before 4 seconds) while the
// level of every buffer is drawn on the graph and shrinks the mask over the button; then two
// random walks race along the level curve, one step per recorded buffer, and their final gap
// answers "YES" or "NO" with a percentage, spoken aloud, unless nothing loud was heard.
//
// Everything runs on the main thread except the audio callback on "spiritism_audio", which
// measures one buffer at a time and hands the level to the main thread.
class SVSpiritismViewController : public KR_CaptureViewController,
                                  public platform::CaptureSampleBufferDelegate {
 public:
  SVSpiritismViewController() = default;

  // Life cycle and recording (SVSpiritismViewController.cpp).
  void viewDidLoad() override;
  std::string screenName() const override { return "spiritism"; }

  // Any thread; the work runs on the main thread before this returns.
  void pressRec(platform::Control& sender);
  void startCapture();
  void stopCapture();
  void autoStop();
  // On "spiritism_audio".
  void captureOutput(platform::CaptureOutput& output,
                     const std::shared_ptr<platform::CaptureSampleBuffer>& sampleBuffer,
                     platform::CaptureConnection& connection) override;

  // Answer analysis (SVSpiritismViewController+Analysis.cpp).
  // Capture queue: measures the block and passes the level to the main thread.
  void addBuffer(const cv::Mat_<float>& buffer);
  void displayP();
  void setFrame(double fraction);
  void startAnalys();
  void analys();
  void drawAnalys();
  void stopAnalys();

  bool isRecording() const { return isRec; }
  bool isAnalysingAnswer() const { return isAnalysing; }
  const std::list<double>& levels() const { return _p; }
  const std::list<double>& yesWalk() const { return _yes; }
  const std::list<double>& noWalk() const { return _no; }

  // Outlets, laid out by the scene (SVSpiritismViewController+Scene.cpp).
  std::shared_ptr<platform::ImageView> imgSlide;
  std::shared_ptr<platform::ImageView> imgSlideCursor;
  std::shared_ptr<KRGraphView> graph;
  std::shared_ptr<platform::Label> lblAccurency;
  std::shared_ptr<platform::Label> lblPercent;
  std::shared_ptr<platform::Button> butRec;
  std::shared_ptr<platform::View> viewRecMask;
  std::shared_ptr<platform::View> viewResult;

 protected:
  void loadScene(platform::View& root) override;

 private:
  // A main-loop timer calling one of the screen's operations.
  std::shared_ptr<platform::Timer> scheduled(double interval, bool repeats,
                                             void (SVSpiritismViewController::*operation)());
  // The start screen at the root of the navigation stack, whose melody pauses while recording.
  std::shared_ptr<SVInitViewController> splashScreen() const;
  // Main thread: one measured buffer of the recording under way.
  void addLevel(double level, double mask);
  // Clears the labels of the graph's previous pass and asks for a new one.
  void redrawGraph();
  void invalidateRecordingTimers();
  bool questionDetected() const;

  std::shared_ptr<platform::TaskQueue> sampleBufferCallbackQueue;
  std::mutex lock;  // admits one audio buffer at a time into the analysis
  platform::Rect _orgineRecFrame;
  std::shared_ptr<platform::CaptureAudioDataOutput> avCaptureAudioDataOutput;
  bool isRec = false;
  std::shared_ptr<platform::Timer> stop10;
  std::shared_ptr<platform::Timer> timerAutoStop;
  std::shared_ptr<platform::Timer> _autoStopTimer;  // the silence timer
  // The level history and the walks are touched on the main thread only.
  std::list<double> _p;
  double _max = 0;
  bool isAnalysing = false;
  std::shared_ptr<platform::Timer> analysTimer;
  std::list<double> _yes;
  std::list<double> _no;
  std::shared_ptr<FliteTTS> fliteEngine;
};
