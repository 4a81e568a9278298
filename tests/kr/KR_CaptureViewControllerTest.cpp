#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kr/capture/KR_CaptureViewController.h"
#include "platform/capture/CaptureSessionPreset.h"
#include "platform/capture/CaptureVideoDataOutput.h"
#include "platform/capture/FakeCaptureDevices.h"
#include "platform/system/Log.h"
#include "support/FakePlatform.h"
#include "support/SimulatedTime.h"

namespace {

using namespace platform;
using Operation = KR_CaptureController::Operation;
using Trace = std::vector<std::string>;
namespace fs = std::filesystem;

const char* nameOf(Operation operation) {
  // There is no default case, so a compiler with switch warnings can point out an operation that
  // was added to the enum but not here.
  switch (operation) {
    case Operation::willStart:
      return "willStart";
    case Operation::willCancel:
      return "willCancel";
    case Operation::willStop:
      return "willStop";
    case Operation::start:
      return "start";
    case Operation::cancel:
      return "cancel";
    case Operation::stop:
      return "stop";
  }
  return "?";
}

// Writes "<name> <operation>" into a shared trace for each operation it answers.
class TracingController : public KR_CaptureController {
 public:
  // Answers all six operations unless a smaller set is given. The trace is held by reference and
  // must outlive the controller.
  TracingController(std::string name, Trace& trace,
                    std::set<Operation> answers = {Operation::willStart, Operation::willCancel,
                                                   Operation::willStop, Operation::start,
                                                   Operation::cancel, Operation::stop})
      : name_(std::move(name)), trace_(trace), answers_(std::move(answers)) {}

  // The note methods do not check this set themselves, so an operation outside it shows up in the
  // trace if the screen sends it without asking first.
  bool respondsTo(Operation operation) const override { return answers_.count(operation) > 0; }
  void willStart() override { note(Operation::willStart); }
  void willCancel() override { note(Operation::willCancel); }
  void willStop() override { note(Operation::willStop); }
  void start() override { note(Operation::start); }
  void cancel() override { note(Operation::cancel); }
  void stop() override { note(Operation::stop); }

 private:
  void note(Operation operation) { trace_.push_back(name_ + " " + nameOf(operation)); }

  std::string name_;
  Trace& trace_;
  std::set<Operation> answers_;
};

// Passes the six operations to a TracingController it owns, so its entries look the same as a
// controller's. Frames and signals go into separate lists, which keeps the trace free of entries
// that depend on how long capture ran.
class TracingAlgo : public KR_Algo {
 public:
  TracingAlgo(std::string name, Trace& trace) : tracer_(std::move(name), trace) {}
  bool respondsTo(Operation operation) const override { return tracer_.respondsTo(operation); }
  void willStart() override { tracer_.willStart(); }
  void willCancel() override { tracer_.willCancel(); }
  void willStop() override { tracer_.willStop(); }
  void start() override { tracer_.start(); }
  void cancel() override { tracer_.cancel(); }
  void stop() override { tracer_.stop(); }
  void addFrame(const std::shared_ptr<KR_Frame>& frame) override { frames.push_back(frame); }
  void addSignal(const std::shared_ptr<KR_Signal>& signal) override { signals.push_back(signal); }

  std::vector<std::shared_ptr<KR_Frame>> frames;
  std::vector<std::shared_ptr<KR_Signal>> signals;

 private:
  TracingController tracer_;
};

// Traces under the fixed name "file" and answers all six operations. The end of a recording goes
// into finished instead of the trace, because it comes from the movie output and not from the
// screen's notifications.
class TracingFile : public KR_File {
 public:
  TracingFile(std::string url, Trace& trace) : url_(std::move(url)), tracer_("file", trace) {}
  std::string getURL() const override { return url_; }
  bool respondsTo(Operation operation) const override { return tracer_.respondsTo(operation); }
  void willStart() override { tracer_.willStart(); }
  void willCancel() override { tracer_.willCancel(); }
  void willStop() override { tracer_.willStop(); }
  void start() override { tracer_.start(); }
  void cancel() override { tracer_.cancel(); }
  void stop() override { tracer_.stop(); }
  void didFinishRecording(CaptureMovieFileOutput&, const std::string&,
                          const std::optional<std::string>& error) override {
    // Stores the error text, or "complete" when there was none, so an empty list means that no
    // recording has ended yet.
    finished.push_back(error.value_or("complete"));
  }

  std::vector<std::string> finished;

 private:
  std::string url_;
  TracingController tracer_;
};

// A capture screen whose fields the tests read.
class CaptureScreen : public KR_CaptureViewController {
 public:
  using KR_CaptureViewController::_pixelFormat;
  using KR_CaptureViewController::_session_preset;
  using KR_CaptureViewController::_video_orientation;
  using KR_CaptureViewController::_viewDidAppear;
  using KR_CaptureViewController::_viewDidLoad;
  using KR_CaptureViewController::captureAudioDataOutput;
  using KR_CaptureViewController::captureDeviceInputTypeAudio;
  using KR_CaptureViewController::captureDeviceInputTypeVideo;
  using KR_CaptureViewController::captureMovieFileOutput;
  using KR_CaptureViewController::captureSession;
  using KR_CaptureViewController::captureVideoDataOutput;
  using KR_CaptureViewController::captureVideoPreviewLayer;

  void cancel() override {
    // Counts the call and then lets the base class do the real work, so a test can tell that the
    // screen reached cancel through this override.
    ++cancels;
    KR_CaptureViewController::cancel();
  }
  int cancels = 0;
};

class KR_CaptureViewControllerTest : public testing_support::SimulatedTimeTest {
 protected:
  KR_CaptureViewControllerTest() {
    // Clears what an earlier run with the same process id may have left, since an old movie.mov
    // would make the recording test fail with an existing file.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The fakes must be in place before a screen is loaded, because loadedScreen attaches the
    // devices found here.
    fake->camera = camera;
    fake->microphone = microphone;
  }
  ~KR_CaptureViewControllerTest() override { fs::remove_all(dir); }

  // Loads the screen's view (loadView, viewDidLoad) and attaches both devices.
  std::shared_ptr<CaptureScreen> loadedScreen() {
    auto screen = std::make_shared<CaptureScreen>();
    // Asking for the view is what triggers loading, and loading creates the session. The two
    // device calls below add their inputs to that session, so they have to come after it.
    screen->view();
    screen->setDeviceVideo();
    screen->setDeviceAudio();
    return screen;
  }

  // Only builds the URL and creates nothing, so a name such as "missing/movie.mov" points into a
  // folder that does not exist.
  std::string fileUrl(const std::string& name) { return "file://" + (dir / name).string(); }

  // One folder per test process: ctest runs this fixture's tests side by side.
  fs::path dir =
      fs::temp_directory_path() / ("umbrascope-kr-capture-test-" + std::to_string(::getpid()));
  std::shared_ptr<testing_support::FakeCamera> camera =
      std::make_shared<testing_support::FakeCamera>();
  std::shared_ptr<testing_support::FakeMicrophone> microphone =
      std::make_shared<testing_support::FakeMicrophone>();
  testing_support::InstalledFakePlatform fake;
  Trace trace;
};

TEST_F(KR_CaptureViewControllerTest, LoadingSetsTheDefaultsAndStartsTheSession) {
  // Started before the screen is loaded, so that a message from loading or from attaching either
  // device would be caught by the last check.
  LogCapture log;
  auto screen = loadedScreen();
  EXPECT_EQ(screen->_session_preset, "AVCaptureSessionPreset1280x720");
  EXPECT_EQ(screen->_video_orientation, 3);
  EXPECT_EQ(screen->_pixelFormat, 0x42475241);
  ASSERT_TRUE(screen->captureSession);
  EXPECT_TRUE(screen->captureSession->isRunning());
  EXPECT_EQ(screen->captureSession->sessionPreset(), "AVCaptureSessionPreset1280x720");
  EXPECT_TRUE(screen->_viewDidLoad);
  EXPECT_EQ(screen->captureSession->inputs().size(), 2u);
  EXPECT_TRUE(log.systemLines().empty());
}

TEST_F(KR_CaptureViewControllerTest, StartWithNeitherFileNorAlgoOnlyNotifies) {
  auto screen = loadedScreen();
  screen->addCaptureController(std::make_shared<TracingController>("c", trace));
  LogCapture log;
  screen->start();
  EXPECT_EQ(trace, (Trace{"c willStart", "c start"}));
  EXPECT_TRUE(screen->captureSession->outputs().empty());
  EXPECT_TRUE(log.systemLines().empty());
}

TEST_F(KR_CaptureViewControllerTest, StartTwiceWithAlgosWarnsForBothPipelinesAndNotifiesAgain) {
  auto screen = loadedScreen();
  screen->addAlgo(std::make_shared<TracingAlgo>("algo", trace));
  screen->addCaptureController(std::make_shared<TracingController>("c", trace));
  screen->start();
  ASSERT_TRUE(screen->captureVideoDataOutput);
  ASSERT_TRUE(screen->captureAudioDataOutput);
  // The orientation 3 and the BGRA format are the defaults the screen took on loading; here they
  // must have reached the output and its connection.
  EXPECT_EQ(
      screen->captureVideoDataOutput->connectionWithMediaType(MediaType::Video)->videoOrientation(),
      3);
  EXPECT_EQ(screen->captureVideoDataOutput->videoSettings().pixelFormatType, kPixelFormat32BGRA);

  // Created after the first start, so it holds only what the second one logs.
  LogCapture log;
  screen->start();
  EXPECT_EQ(log.systemLines(),
            (Trace{"WARNING: Video already recording", "WARNING: Audio already recording"}));
  // Each start sends willStart to everyone before it sends start to anyone, with algos ahead of
  // controllers in both rounds. The second start attaches nothing new but still sends all four
  // notifications.
  EXPECT_EQ(trace, (Trace{"algo willStart", "c willStart", "algo start", "c start",
                          "algo willStart", "c willStart", "algo start", "c start"}));
}

TEST_F(KR_CaptureViewControllerTest, StopAndCancelDetachThePipelinesBetweenTheirNotifications) {
  auto screen = loadedScreen();
  screen->addAlgo(std::make_shared<TracingAlgo>("algo", trace));
  // The second round starts the same screen again after a stop, so it also shows that new
  // pipelines can be attached once the old ones are gone.
  for (bool cancel : {false, true}) {
    screen->start();
    // Drops the entries written by start, leaving only those of the stop or cancel that follows.
    trace.clear();
    if (cancel) {
      screen->cancel();
    } else {
      screen->stop();
    }
    EXPECT_EQ(trace, cancel ? (Trace{"algo willCancel", "algo cancel"})
                            : (Trace{"algo willStop", "algo stop"}));
    EXPECT_FALSE(screen->captureVideoDataOutput);
    EXPECT_FALSE(screen->captureAudioDataOutput);
    // Checks the session as well as the screen's fields, because clearing a field alone would
    // leave the output attached and still running.
    EXPECT_TRUE(screen->captureSession->outputs().empty());
  }
}

TEST_F(KR_CaptureViewControllerTest, StopOrCancelBeforeStartOnlyNotifies) {
  auto screen = loadedScreen();
  screen->addCaptureController(std::make_shared<TracingController>("c", trace));
  LogCapture log;
  screen->stop();
  screen->cancel();
  EXPECT_EQ(trace, (Trace{"c willStop", "c stop", "c willCancel", "c cancel"}));
  EXPECT_TRUE(log.systemLines().empty());
}

TEST_F(KR_CaptureViewControllerTest, ControllerIsSentOnlyTheOperationsItAnswers) {
  auto screen = loadedScreen();
  // Of the six operations this controller answers only willStop. Start and cancel therefore leave
  // the trace empty, and stop adds willStop but no "c stop", which shows that each half of a pair
  // is asked about separately.
  screen->addCaptureController(
      std::make_shared<TracingController>("c", trace, std::set{Operation::willStop}));
  screen->start();
  screen->cancel();
  EXPECT_TRUE(trace.empty());
  screen->stop();
  EXPECT_EQ(trace, (Trace{"c willStop"}));
}

TEST_F(KR_CaptureViewControllerTest, FileIsRecordedUntilStopAndASecondStartSaysSo) {
  auto screen = loadedScreen();
  auto file = std::make_shared<TracingFile>(fileUrl("movie.mov"), trace);
  screen->setOutputFile(file);
  screen->start();
  ASSERT_TRUE(screen->captureMovieFileOutput);
  // Keeps its own reference because stop clears the screen's field, and the test still has to ask
  // this output whether it is recording.
  auto movie = screen->captureMovieFileOutput;
  EXPECT_TRUE(movie->isRecording());

  LogCapture log;
  screen->start();
  EXPECT_EQ(log.systemLines(), (Trace{"Video already recording"}));
  runFor(1);
  screen->stop();
  // Gives the movie output time to close the file and report the end of the recording, which
  // finished and the file check depend on.
  runFor(0.1);

  EXPECT_FALSE(movie->isRecording());
  EXPECT_FALSE(screen->captureMovieFileOutput);
  EXPECT_EQ(file->finished, (Trace{"complete"}));
  EXPECT_TRUE(fs::exists(dir / "movie.mov"));
  // The second start is refused by the recorder but still notifies the file, so the start pair
  // appears twice and the stop pair once.
  EXPECT_EQ(trace, (Trace{"file willStart", "file start", "file willStart", "file start",
                          "file willStop", "file stop"}));
}

TEST_F(KR_CaptureViewControllerTest, ExistingFileIsLeftAloneAndTheOutputStaysAttachedUntilStop) {
  // The temporary stream is closed at the end of this statement, so all 7 bytes are on disk before
  // the screen looks for the file.
  std::ofstream(dir / "taken.mov") << "keep me";
  auto screen = loadedScreen();
  screen->setOutputFile(std::make_shared<TracingFile>(fileUrl("taken.mov"), trace));
  LogCapture log;
  screen->start();
  EXPECT_EQ(log.systemLines(), (Trace{"File already exists"}));
  ASSERT_TRUE(screen->captureMovieFileOutput);
  EXPECT_FALSE(screen->captureMovieFileOutput->isRecording());
  // The output is attached even though nothing is recorded, which is why stop still has a field to
  // clear.
  EXPECT_EQ(screen->captureSession->outputs().size(), 1u);

  screen->stop();
  EXPECT_FALSE(screen->captureMovieFileOutput);
  EXPECT_EQ(screen->captureSession->outputs().size(), 1u) << "a movie output is never removed";
  // The length of "keep me" is 7, so the old file was neither replaced nor added to.
  EXPECT_EQ(fs::file_size(dir / "taken.mov"), 7u);
}

TEST_F(KR_CaptureViewControllerTest, RecordingThatCannotBeginIsReported) {
  auto screen = loadedScreen();
  // The fixture does not create the folder "missing". No file exists at that path, so the existing
  // file message does not apply, and the failure shows only when recording is tried.
  screen->setOutputFile(std::make_shared<TracingFile>(fileUrl("missing/movie.mov"), trace));
  LogCapture log;
  screen->start();
  EXPECT_EQ(log.systemLines(), (Trace{"Capture doesn't record."}));
}

TEST_F(KR_CaptureViewControllerTest, RefusedPipelineIsLoggedAndTheOtherOneStillAttaches) {
  auto screen = loadedScreen();
  // The screen's own frame output, as the observer attaches it.
  screen->captureSession->addOutput(CaptureVideoDataOutput::create());
  // The session already has a video data output and refuses a second one, so only the audio
  // pipeline of this algo can be attached. The algo is still told of the start.
  screen->addAlgo(std::make_shared<TracingAlgo>("algo", trace));
  LogCapture log;
  screen->start();
  EXPECT_EQ(log.systemLines(), (Trace{"ERROR: Capture video cannot be add to capture."}));
  EXPECT_FALSE(screen->captureVideoDataOutput);
  EXPECT_TRUE(screen->captureAudioDataOutput);
  EXPECT_EQ(trace, (Trace{"algo willStart", "algo start"}));
}

TEST_F(KR_CaptureViewControllerTest, DeviceProblemsAreLoggedWithTheirMessages) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    Trace expected;
  };
  // A missing device is skipped silently. A device that cannot open logs two lines, its own error
  // and then the input that could not be added. Without a session both devices open, so only the
  // second kind of line appears, once per media type.
  const std::vector<Case> cases = {
      {"no devices",
       [this] {
         fake->camera = nullptr;
         fake->microphone = nullptr;
       },
       {}},
      {"camera cannot open",
       [this] { camera->openError = "in use"; },
       {"ERROR: trying to open camera: in use",
        "ERROR: Media type video cannot be add to capture."}},
      {"microphone cannot open",
       [this] { microphone->openError = "muted"; },
       {"ERROR: trying to open audio: muted", "ERROR: Media type audio cannot be add to capture."}},
      {"no session",
       [this] { fake->captureSessionAvailable = false; },
       {"ERROR: Media type video cannot be add to capture.",
        "ERROR: Media type audio cannot be add to capture."}},
  };
  for (const Case& c : cases) {
    // Every round starts from fresh devices and an available session, so that one case's setup
    // does not carry over into the next.
    camera = std::make_shared<testing_support::FakeCamera>();
    microphone = std::make_shared<testing_support::FakeMicrophone>();
    fake->camera = camera;
    fake->microphone = microphone;
    fake->captureSessionAvailable = true;
    // The lambdas capture the fixture and read its members when called, so they change this
    // round's devices and not the ones that existed when the table was built. This has to come
    // before the screen is loaded.
    c.arrange();
    LogCapture log;
    auto screen = loadedScreen();
    EXPECT_EQ(log.systemLines(), c.expected) << c.what;
  }
}

TEST_F(KR_CaptureViewControllerTest, ScreenWithoutSessionStaysConfiguredAndItsPipelinesAreRefused) {
  fake->captureSessionAvailable = false;
  auto screen = loadedScreen();
  screen->addAlgo(std::make_shared<TracingAlgo>("algo", trace));
  // Called before the log capture starts, so the comparison below covers only what start logs.
  // Without a session the appearance is not recorded either, as _viewDidAppear shows.
  screen->viewDidAppear(false);
  LogCapture log;
  screen->start();
  EXPECT_FALSE(screen->_viewDidLoad);
  EXPECT_FALSE(screen->_viewDidAppear);
  EXPECT_EQ(log.systemLines(), (Trace{"ERROR: Capture video cannot be add to capture.",
                                      "ERROR: Capture audio cannot be add to capture."}));
}

TEST_F(KR_CaptureViewControllerTest, LeavingTheScreenCancelsThroughTheSubclass) {
  auto screen = loadedScreen();
  screen->addCaptureController(std::make_shared<TracingController>("c", trace));
  screen->viewWillDisappear(true);
  // The count proves that leaving the screen makes a virtual call; a call bound to the base class
  // would give the same trace but leave this at 0.
  EXPECT_EQ(screen->cancels, 1);
  EXPECT_EQ(trace, (Trace{"c willCancel", "c cancel"}));
}

TEST_F(KR_CaptureViewControllerTest, AlgoReceivesFramesAndSignalsWhileStarted) {
  auto screen = loadedScreen();
  auto algo = std::make_shared<TracingAlgo>("algo", trace);
  screen->addAlgo(algo);
  screen->start();
  runFor(1.0 + 1e-6);
  screen->stop();
  // Runs on for a second after the stop. The counts below match one second of capture, so nothing
  // was delivered in this time.
  runFor(1.0);

  EXPECT_EQ(algo->frames.size(), 30u);
  ASSERT_EQ(algo->signals.size(), 15u);
  EXPECT_EQ(algo->frames[0]->getWidth(), 1280u);
  EXPECT_EQ(algo->frames[0]->getHeight(), 720u);
  EXPECT_EQ(algo->signals[1]->getBuffer()->cols, 1024);
  // The fake microphone's samples count upwards across buffers: the first holds 0 to 1023, so the
  // second begins at 1024. A lost or repeated buffer would change this value.
  EXPECT_EQ((*algo->signals[1]->getBuffer())(0, 0), 1024.0f);
}

TEST_F(KR_CaptureViewControllerTest,
       PreviewSetBeforeTheFirstAppearanceIsBuiltThenAndShowsTheCamera) {
  auto screen = loadedScreen();
  auto host = std::make_shared<View>(Rect(10, 20, 160, 90));
  // Only remembers the host view. The preview layer is not built until the screen appears, hence
  // the empty field checked next.
  screen->setPreview(host);
  EXPECT_FALSE(screen->captureVideoPreviewLayer);

  LogCapture log;
  screen->viewDidAppear(false);
  EXPECT_EQ(log.systemLines(), (Trace{"init preview"}));
  ASSERT_TRUE(screen->captureVideoPreviewLayer);
  ASSERT_EQ(host->subviews().size(), 1u);
  EXPECT_EQ(host->subviews()[0], screen->captureVideoPreviewLayer);
  // The frame is relative to the host, so it takes the host's size of 160 by 90 but starts at 0, 0
  // and not at 10, 20.
  EXPECT_EQ(screen->captureVideoPreviewLayer->frame(), Rect(0, 0, 160, 90));
  EXPECT_EQ(screen->captureVideoPreviewLayer->connection()->videoOrientation(), 3);

  runFor(0.1);
  const auto picture = screen->captureVideoPreviewLayer->latestPicture();
  ASSERT_TRUE(picture);
  // The picture keeps the full size of the session preset; it is not scaled down to the 160 by 90
  // view.
  EXPECT_EQ(picture->pixels().size(), cv::Size(1280, 720));
  EXPECT_EQ(picture->pixels().at<cv::Vec4b>(0, 0), cv::Vec4b(200, 80, 40, 255));

  screen->viewDidAppear(false);
  ASSERT_EQ(host->subviews().size(), 1u) << "the next appearance replaces the preview";
  // Together with the count of one, this shows that the old layer was taken out of the host and
  // that the field follows the new one.
  EXPECT_EQ(host->subviews()[0], screen->captureVideoPreviewLayer);
}

}  // namespace
