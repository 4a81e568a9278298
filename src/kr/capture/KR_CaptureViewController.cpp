/*
 * Ties one capture session to the life of a view: loadView sets the defaults, viewDidLoad creates
 * and runs the session, and viewDidAppear builds the preview. After that, start attaches outputs
 * to the running session, while stop and cancel detach them, each between two notifications to the
 * controllers. Algos and output files are registered as controllers as well, so one list serves
 * all notifications. An output pointer that is set means its pipeline is in use, and the start
 * methods rely on this to refuse a second start.
 */
#include "kr/capture/KR_CaptureViewController.h"

#include <filesystem>
#include <system_error>

#include "platform/capture/CaptureSessionPreset.h"
#include "platform/system/Format.h"
#include "platform/system/Log.h"

using platform::Log;
using Operation = KR_CaptureController::Operation;

void KR_CaptureViewController::loadView() {
  platform::ViewController::loadView();
  // These defaults are read later: the preset in viewDidLoad, the orientation in setPreview and
  // startVideoPipeline, the pixel format in startVideoPipeline. Other values must be set after
  // this call and before those.
  _session_preset = platform::CaptureSessionPreset::k1280x720;
  _video_orientation = platform::kVideoOrientationLandscapeRight;
  _pixelFormat = static_cast<std::int32_t>(platform::kPixelFormat32BGRA);
}

void KR_CaptureViewController::viewDidLoad() {
  platform::ViewController::viewDidLoad();
  captureSession = platform::CaptureSession::create();
  // Without a session _viewDidLoad stays false, so viewDidAppear returns early and setPreview
  // merely stores its view.
  if (!captureSession) return;
  captureSession->setSessionPreset(_session_preset);
  captureSession->startRunning();
  _viewDidLoad = true;
}

void KR_CaptureViewController::viewDidAppear(bool animated) {
  platform::ViewController::viewDidAppear(animated);
  if (!_viewDidLoad) return;
  _viewDidAppear = true;
  // A host view given before the first appearance was only stored; this second call builds its
  // preview.
  if (_preview) setPreview(_preview);
}

// Runs even if nothing was started: _stop then finds no outputs, but the controllers are still
// told of the cancel.
void KR_CaptureViewController::viewWillDisappear(bool /*animated*/) { cancel(); }

void KR_CaptureViewController::setPreview(std::shared_ptr<platform::View> view) {
  _preview = std::move(view);
  if (!_viewDidAppear) return;
  // Every appearance builds a new preview; the one it replaces would go on taking pictures.
  if (captureVideoPreviewLayer) captureVideoPreviewLayer->removeFromSuperview();
  captureVideoPreviewLayer = platform::CapturePreviewView::create(captureSession);
  if (!captureVideoPreviewLayer) return;
  Log::system("init preview");
  _preview->addSubview(captureVideoPreviewLayer);
  // The preview fills its host: placed in the host's own coordinates, as a sublayer is.
  captureVideoPreviewLayer->setFrame(_preview->bounds());
  auto connection = captureVideoPreviewLayer->connection();
  if (connection->isVideoOrientationSupported())
    connection->setVideoOrientation(_video_orientation);
}

// The pointer goes into both lists: the first feeds the algo frames and signals, the second sends
// it the notifications. Duplicates are not filtered, so an algo added twice is notified twice.
void KR_CaptureViewController::addAlgo(std::shared_ptr<KR_Algo> algo) {
  if (!_algos) _algos = std::make_shared<KR_AlgoList>();
  _algos->push_back(algo);
  addCaptureController(std::move(algo));
}

void KR_CaptureViewController::addCaptureController(
    std::shared_ptr<KR_CaptureController> controller) {
  if (!_controllers) _controllers = std::make_shared<ControllerList>();
  _controllers->push_back(std::move(controller));
}

void KR_CaptureViewController::setOutputFile(std::shared_ptr<KR_File> file) {
  _file = file;
  addCaptureController(std::move(file));
}

void KR_CaptureViewController::setDeviceVideo() {
  setDevice(platform::MediaType::Video, captureDeviceInputTypeVideo,
            "ERROR: trying to open camera: %@",
            "ERROR: Media type video cannot be add to capture.");
}

void KR_CaptureViewController::setDeviceAudio() {
  setDevice(platform::MediaType::Audio, captureDeviceInputTypeAudio,
            "ERROR: trying to open audio: %@", "ERROR: Media type audio cannot be add to capture.");
}

// The input parameter refers to the member for the media type, so one body serves camera and
// microphone. With no default device that member keeps its earlier value and nothing is logged.
void KR_CaptureViewController::setDevice(platform::MediaType type,
                                         std::shared_ptr<platform::CaptureDeviceInput>& input,
                                         const char* openError, const char* addError) {
  auto device = platform::CaptureDevice::defaultDevice(type);
  if (!device) return;
  std::string error;
  input = platform::CaptureDeviceInput::withDevice(std::move(device), error);
  if (!input) Log::system(platform::format(openError, {error}));
  if (captureSession && captureSession->canAddInput(input)) {
    captureSession->addInput(input);
  } else {
    Log::system(addError);
  }
}

void KR_CaptureViewController::start() {
  // Sent before _file and _algos are read, so a controller that sets a file or adds an algo in
  // willStart still affects this start. The closing notification is sent even if an output could
  // not be attached.
  notifyControllers(Operation::willStart);
  if (_file) startMovieRecording();
  if (_algos && !_algos->empty()) {
    startVideoPipeline();
    startAudioPipeline();
  }
  notifyControllers(Operation::start);
}

void KR_CaptureViewController::startMovieRecording() {
  if (captureMovieFileOutput) {
    Log::system("Video already recording");
    return;
  }
  captureMovieFileOutput = platform::CaptureMovieFileOutput::create();
  if (!captureSession || !captureSession->canAddOutput(captureMovieFileOutput)) {
    // Clearing the pointer lets a later start try again instead of stopping at the check above.
    captureMovieFileOutput.reset();
    return;
  }
  captureSession->addOutput(captureMovieFileOutput);
  const std::string url = _file->getURL();
  std::error_code ignored;
  // A file already at that path is left untouched and no recording begins. With the error code
  // overload a failed check does not throw but counts as no file.
  if (std::filesystem::exists(platform::CaptureMovieFileOutput::pathOfFileUrl(url), ignored)) {
    Log::system("File already exists");
    return;
  }
  captureMovieFileOutput->startRecording(url, _file);
  if (!captureMovieFileOutput->isRecording()) Log::system("Capture doesn't record.");
}

void KR_CaptureViewController::startVideoPipeline() {
  if (captureVideoDataOutput) {
    Log::system("WARNING: Video already recording");
    return;
  }
  captureVideoDataOutput = KR_CaptureVideoDataOutput::initWithAlgos(_algos);
  captureVideoDataOutput->setVideoSettings({static_cast<std::uint32_t>(_pixelFormat)});
  if (captureSession && captureSession->canAddOutput(captureVideoDataOutput)) {
    captureSession->addOutput(captureVideoDataOutput);
    // The connection is asked for only once the output belongs to the session, and it may be null.
    auto connection = captureVideoDataOutput->connectionWithMediaType(platform::MediaType::Video);
    if (connection && connection->isVideoOrientationSupported()) {
      connection->setVideoOrientation(_video_orientation);
    }
  } else {
    // A refused output must not stay in the member: _stop would try to remove it from a session
    // that never took it, and the next start would think video is running.
    captureVideoDataOutput.reset();
    Log::system("ERROR: Capture video cannot be add to capture.");
  }
}

void KR_CaptureViewController::startAudioPipeline() {
  if (captureAudioDataOutput) {
    Log::system("WARNING: Audio already recording");
    return;
  }
  captureAudioDataOutput = KR_CaptureAudioDataOutput::initWithAlgos(_algos);
  if (captureSession && captureSession->canAddOutput(captureAudioDataOutput)) {
    captureSession->addOutput(captureAudioDataOutput);
  } else {
    captureAudioDataOutput.reset();
    Log::system("ERROR: Capture audio cannot be add to capture.");
  }
}

void KR_CaptureViewController::stop() {
  notifyControllers(Operation::willStop);
  _stop();
  notifyControllers(Operation::stop);
}

// Detaches exactly as stop does; controllers can tell the two apart only by the operations they
// are sent.
void KR_CaptureViewController::cancel() {
  notifyControllers(Operation::willCancel);
  _stop();
  notifyControllers(Operation::cancel);
}

// The session is used without a null test because the video and audio pointers are kept only after
// a session has accepted them. Clearing each pointer makes a second call harmless and allows the
// next start.
void KR_CaptureViewController::_stop() {
  if (captureVideoDataOutput) {
    captureSession->removeOutput(captureVideoDataOutput);
    captureVideoDataOutput.reset();
  }
  if (captureAudioDataOutput) {
    captureSession->removeOutput(captureAudioDataOutput);
    captureAudioDataOutput.reset();
  }
  if (captureMovieFileOutput) {
    captureMovieFileOutput->stopRecording();
    captureMovieFileOutput.reset();
  }
}

void KR_CaptureViewController::notifyControllers(Operation operation) {
  if (!_controllers) return;
  // A pass works on the list as it was when it began.
  const ControllerList controllers = *_controllers;
  // A controller may add another one while it answers, which could move the elements of the member
  // list under this loop. One added during willStart misses that pass but gets start, which takes
  // a fresh copy.
  for (const auto& controller : controllers) controller->send(operation);
}

// Kept by hand: a new member or method shows up in the listings of KR_Debug only once it is
// entered here. The private helpers are not listed.
KR_ClassDescription KR_CaptureViewController::classDescription() {
  return {"KR_CaptureViewController",
          "ViewController",
          {},
          {{"@", "_algos"},
           {"@", "_controllers"},
           {"@", "_preview"},
           {"@", "_file"},
           {"B", "_viewDidLoad"},
           {"B", "_viewDidAppear"},
           {"@", "_session_preset"},
           {"i", "_video_orientation"},
           {"i", "_pixelFormat"},
           {"@", "captureSession"},
           {"@", "captureDeviceInputTypeVideo"},
           {"@", "captureDeviceInputTypeAudio"},
           {"@", "captureMovieFileOutput"},
           {"@", "captureVideoPreviewLayer"},
           {"@", "captureVideoDataOutput"},
           {"@", "captureAudioDataOutput"}},
          {},
          {{"v", "loadView", {}},
           {"v", "viewDidLoad", {}},
           {"v", "viewDidAppear:", {"B"}},
           {"v", "viewWillDisappear:", {"B"}},
           {"v", "setPreview:", {"@"}},
           {"v", "addAlgo:", {"@"}},
           {"v", "addCaptureController:", {"@"}},
           {"v", "setOutputFile:", {"@"}},
           {"v", "setDeviceVideo", {}},
           {"v", "setDeviceAudio", {}},
           {"v", "start", {}},
           {"v", "stop", {}},
           {"v", "cancel", {}},
           {"v", "_stop", {}}},
          {}};
}
