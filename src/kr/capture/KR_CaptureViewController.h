#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kr/capture/KR_Algo.h"
#include "kr/capture/KR_CaptureAudioDataOutput.h"
#include "kr/capture/KR_CaptureController.h"
#include "kr/capture/KR_CaptureVideoDataOutput.h"
#include "kr/capture/KR_ClassDescription.h"
#include "kr/capture/KR_File.h"
#include "platform/capture/CaptureDeviceInput.h"
#include "platform/capture/CaptureMovieFileOutput.h"
#include "platform/capture/CapturePreviewView.h"
#include "platform/capture/CaptureSession.h"
#include "platform/ui/ViewController.h"

// The base of every screen that captures: it creates and starts one capture session when its
// view loads, attaches the default camera and microphone on request, shows a live preview in
// a host view, and on start attaches what its consumers need (a movie output for an output
// file, the frame and signal pipelines for algos), telling every registered capture
// controller before and after each start, stop and cancel. Main thread only.
class KR_CaptureViewController : public platform::ViewController {
 public:
  using ControllerList = std::vector<std::shared_ptr<KR_CaptureController>>;

  void loadView() override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  // Cancels capture; the event goes no further up.
  void viewWillDisappear(bool animated) override;

  void setPreview(std::shared_ptr<platform::View> view);
  void addAlgo(std::shared_ptr<KR_Algo> algo);
  void addCaptureController(std::shared_ptr<KR_CaptureController> controller);
  void setOutputFile(std::shared_ptr<KR_File> file);
  void setDeviceVideo();
  void setDeviceAudio();

  virtual void start();
  virtual void stop();
  virtual void cancel();

  // What the class tells KR_Debug about itself.
  static KR_ClassDescription classDescription();

 protected:
  // Detaches the outputs start attached; the movie output stays in the session, stopped.
  void _stop();

  std::shared_ptr<KR_AlgoList> _algos;
  std::shared_ptr<ControllerList> _controllers;
  std::shared_ptr<platform::View> _preview;
  std::shared_ptr<KR_File> _file;
  bool _viewDidLoad = false;
  bool _viewDidAppear = false;
  std::string _session_preset;
  std::int32_t _video_orientation = 0;
  std::int32_t _pixelFormat = 0;
  std::shared_ptr<platform::CaptureSession> captureSession;
  std::shared_ptr<platform::CaptureDeviceInput> captureDeviceInputTypeVideo;
  std::shared_ptr<platform::CaptureDeviceInput> captureDeviceInputTypeAudio;
  std::shared_ptr<platform::CaptureMovieFileOutput> captureMovieFileOutput;
  std::shared_ptr<platform::CapturePreviewView> captureVideoPreviewLayer;
  std::shared_ptr<KR_CaptureVideoDataOutput> captureVideoDataOutput;
  std::shared_ptr<KR_CaptureAudioDataOutput> captureAudioDataOutput;

 private:
  void notifyControllers(KR_CaptureController::Operation operation);
  void setDevice(platform::MediaType type, std::shared_ptr<platform::CaptureDeviceInput>& input,
                 const char* openError, const char* addError);
  void startMovieRecording();
  void startVideoPipeline();
  void startAudioPipeline();
};
