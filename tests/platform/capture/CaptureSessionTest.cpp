/*
 * Drives a capture session with a fake camera and a fake microphone and checks what comes out at
 * the far end. Pictures and sound go from a device through its input, the session and an output to
 * a delegate, mostly a Recorder, which keeps each buffer with the name of the queue it came on.
 * The fixture starts its session before a test body runs, so inputs and outputs join a session
 * that is already running. Tests wire these up, call runFor to let time pass, and then compare
 * counts, formats and the fakes' own counters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/capture/CaptureAudioDataOutput.h"
#include "platform/capture/CaptureDeviceInput.h"
#include "platform/capture/CaptureMovieFileOutput.h"
#include "platform/capture/CapturePreviewView.h"
#include "platform/capture/CaptureSession.h"
#include "platform/capture/CaptureSessionPreset.h"
#include "platform/capture/CaptureVideoDataOutput.h"
#include "platform/capture/FakeCaptureDevices.h"
#include "platform/exec/Threads.h"
#include "platform/system/Log.h"
#include "support/FakePlatform.h"
#include "support/SimulatedTime.h"

namespace {

using namespace platform;
using testing_support::FakeCamera;
using testing_support::FakeMicrophone;

// Records what reaches it and where it ran.
class Recorder : public CaptureSampleBufferDelegate {
 public:
  // Holding the shared pointer keeps a buffer readable after the callback has returned. Both
  // vectors grow together, so entry i of each belongs to the same delivery.
  void captureOutput(CaptureOutput&, const std::shared_ptr<CaptureSampleBuffer>& buffer,
                     CaptureConnection&) override {
    buffers.push_back(buffer);
    queues.push_back(Thread::currentName());
  }
  std::vector<std::shared_ptr<CaptureSampleBuffer>> buffers;
  std::vector<std::string> queues;
};

// A device that does not open shows up as a test failure with its reason, but the test goes on and
// gets the null input back.
std::shared_ptr<CaptureDeviceInput> inputFor(std::shared_ptr<CaptureDevice> device) {
  std::string error;
  auto input = CaptureDeviceInput::withDevice(std::move(device), error);
  EXPECT_TRUE(input) << error;
  return input;
}

class CaptureSessionTest : public testing_support::SimulatedTimeTest {
 protected:
  // The member initializers below have run by now, so the session already exists here.
  CaptureSessionTest() {
    session->setSessionPreset(CaptureSessionPreset::kMedium);
    session->startRunning();
  }

  // A video data output on the queue "video", attached to the session.
  std::shared_ptr<CaptureVideoDataOutput> attachVideoOutput(std::uint32_t format,
                                                            std::int32_t orientation) {
    auto output = CaptureVideoDataOutput::create();
    output->setSampleBufferDelegate(video, DispatchQueue::serial("video"));
    output->setVideoSettings({format});
    EXPECT_TRUE(session->canAddOutput(output));
    session->addOutput(output);
    // The connection is looked up after addOutput and dereferenced unchecked, so it has to exist
    // by now. Every test that calls this helper has added its camera input first.
    output->connectionWithMediaType(MediaType::Video)->setVideoOrientation(orientation);
    return output;
  }

  // Has to stay ahead of the session: members are built in order of declaration, and
  // CaptureSession::create() depends on the installed platform, giving null when that says capture
  // is unavailable.
  testing_support::InstalledFakePlatform fake;
  std::shared_ptr<CaptureSession> session = CaptureSession::create();
  std::shared_ptr<FakeCamera> camera = std::make_shared<FakeCamera>();
  std::shared_ptr<FakeMicrophone> microphone = std::make_shared<FakeMicrophone>();
  std::shared_ptr<Recorder> video = std::make_shared<Recorder>();
  std::shared_ptr<Recorder> audio = std::make_shared<Recorder>();
};

TEST_F(CaptureSessionTest, PortraitNv12PicturesArriveAboutThirtyTimesASecondOnTheDelegateQueue) {
  session->addInput(inputFor(camera));
  attachVideoOutput(kPixelFormat420YpCbCr8BiPlanarVideoRange, kVideoOrientationPortrait);
  // At thirty a second the sixtieth picture falls due close to 2 s; the extra microsecond keeps
  // rounding from deciding whether it counts.
  runFor(2.0 + 1e-6);

  ASSERT_EQ(video->buffers.size(), 60u);
  const auto& pixels = video->buffers.back()->imageBuffer();
  EXPECT_EQ(pixels->pixelFormatType(), kPixelFormat420YpCbCr8BiPlanarVideoRange);
  // The medium preset is 480 x 360, as the landscape test shows; a portrait connection swaps the
  // sides.
  EXPECT_EQ(pixels->width(), 360);
  EXPECT_EQ(pixels->height(), 480);
  EXPECT_EQ(video->queues.back(), "video");
  // Pictures 0 and 30 lie thirty intervals apart, which is one second of presentation time
  // whatever the time of the first.
  EXPECT_NEAR(video->buffers[30]->presentationTime() - video->buffers[0]->presentationTime(), 1.0,
              1e-9);
}

TEST_F(CaptureSessionTest, LandscapeConnectionKeepsThePresetShape) {
  session->addInput(inputFor(camera));
  attachVideoOutput(kPixelFormat32BGRA, kVideoOrientationLandscapeRight);
  runFor(0.1);
  ASSERT_FALSE(video->buffers.empty());
  EXPECT_EQ(video->buffers[0]->imageBuffer()->width(), 480);
  EXPECT_EQ(video->buffers[0]->imageBuffer()->height(), 360);
}

TEST_F(CaptureSessionTest, CameraRendersThePixelFormatItselfOnlyWhenEveryConsumerOfTheSizeWantsIt) {
  struct Case {
    const char* name;
    std::uint32_t wanted;
    bool previewOfTheSameSize;
    // True expects 30 pixel buffers filled by the camera and no BGR picture; false expects the
    // reverse, since the fake returns null for a format it does not render and a BGR consumer
    // needs captureFrame anyway.
    bool rendered;
  };
  for (const Case& c : {
           Case{"the format it renders", kPixelFormat420YpCbCr8BiPlanarVideoRange, false, true},
           Case{"another format", kPixelFormat420YpCbCr8BiPlanarFullRange, false, false},
           Case{"a preview wants BGR", kPixelFormat420YpCbCr8BiPlanarVideoRange, true, false},
       }) {
    SCOPED_TRACE(c.name);
    // Each case gets its own session, camera and recorder, so the counters and the buffer list
    // start from zero.
    session = CaptureSession::create();
    session->setSessionPreset(CaptureSessionPreset::kMedium);
    session->startRunning();
    camera = std::make_shared<FakeCamera>();
    camera->rendersFormat = kPixelFormat420YpCbCr8BiPlanarVideoRange;
    video = std::make_shared<Recorder>();
    session->addInput(inputFor(camera));
    attachVideoOutput(c.wanted, kVideoOrientationLandscapeRight);
    // Held in a local so that the preview stays alive, and goes on consuming pictures, until
    // runFor has returned.
    auto preview = c.previewOfTheSameSize ? CapturePreviewView::create(session) : nullptr;
    runFor(1.0 + 1e-6);

    ASSERT_EQ(video->buffers.size(), 30u);
    // The delegate gets the format it asked for in all three cases; only the way it is made
    // differs.
    EXPECT_EQ(video->buffers.back()->imageBuffer()->pixelFormatType(), c.wanted);
    EXPECT_EQ(camera->pixelBuffersRendered, c.rendered ? 30 : 0);
    EXPECT_EQ(camera->frames, c.rendered ? 0 : 30) << "one BGR picture per poll otherwise";
  }
}

TEST_F(CaptureSessionTest, CameraRunsOnlyWhileSomethingConsumesItsPictures) {
  session->addInput(inputFor(camera));
  // The session is running and has its camera, but with no output yet the camera must not be asked
  // for a single picture.
  runFor(1);
  EXPECT_EQ(camera->frames, 0);

  auto output = attachVideoOutput(kPixelFormat32BGRA, kVideoOrientationPortrait);
  runFor(1);
  session->removeOutput(output);
  // Copied right after the removal. The total after another second is still 30, so no picture was
  // taken once the output had gone.
  const int framesWhileAttached = camera->frames;
  runFor(1);

  EXPECT_EQ(framesWhileAttached, 30);
  EXPECT_EQ(camera->frames, 30);
  // Delivery begins and ends once for the whole stretch, not once per picture.
  EXPECT_EQ(camera->deliveriesBegun, 1);
  EXPECT_EQ(camera->deliveriesEnded, 1);
}

TEST_F(CaptureSessionTest, SessionThatIsNotRunningDeliversNothing) {
  // Wired like a working session except that startRunning is not called. The fixture's own session
  // is running but has no input or output, so it cannot fill the recorder either.
  auto idle = CaptureSession::create();
  idle->addInput(inputFor(camera));
  auto output = CaptureVideoDataOutput::create();
  output->setSampleBufferDelegate(video, DispatchQueue::serial("video"));
  idle->addOutput(output);
  runFor(1);
  EXPECT_TRUE(video->buffers.empty());
}

TEST_F(CaptureSessionTest, AddChecksTakeOneInputPerMediaTypeAndOneOutputPerKind) {
  auto cameraInput = inputFor(camera);
  EXPECT_FALSE(session->canAddInput(nullptr));
  EXPECT_TRUE(session->canAddInput(cameraInput));
  session->addInput(cameraInput);
  EXPECT_FALSE(session->canAddInput(cameraInput));
  // A different camera is refused as well: the limit goes by media type, not by device, which is
  // why the microphone is still welcome.
  EXPECT_FALSE(session->canAddInput(inputFor(std::make_shared<FakeCamera>())));
  EXPECT_TRUE(session->canAddInput(inputFor(microphone)));

  auto first = CaptureVideoDataOutput::create();
  session->addOutput(first);
  EXPECT_FALSE(session->canAddOutput(first));
  EXPECT_FALSE(session->canAddOutput(CaptureVideoDataOutput::create()));
  EXPECT_TRUE(session->canAddOutput(CaptureAudioDataOutput::create()));
  EXPECT_TRUE(session->canAddOutput(CaptureMovieFileOutput::create()));
  // This new session has no output of its own, so the refusal can only come from `first` belonging
  // to the other session.
  EXPECT_FALSE(CaptureSession::create()->canAddOutput(first)) << "attached elsewhere";

  session->removeOutput(first);
  EXPECT_TRUE(session->canAddOutput(CaptureVideoDataOutput::create()));
}

TEST_F(CaptureSessionTest, UnknownPresetKeepsTheCurrentOne) {
  EXPECT_FALSE(session->canSetSessionPreset("AVCaptureSessionPresetPhotoOfTheMoon"));
  // Setting an unknown preset is ignored rather than failing, so the medium one chosen by the
  // fixture remains.
  session->setSessionPreset("AVCaptureSessionPresetPhotoOfTheMoon");
  EXPECT_EQ(session->sessionPreset(), CaptureSessionPreset::kMedium);
  session->setSessionPreset(CaptureSessionPreset::k1280x720);
  EXPECT_EQ(session->pictureSize(), cv::Size(1280, 720));
}

TEST_F(CaptureSessionTest, MicrophoneBuffersReachTheAudioDelegateInOrder) {
  session->addInput(inputFor(microphone));
  auto output = CaptureAudioDataOutput::create();
  // The queue is concurrent, yet the buffers must still arrive in the order they were recorded.
  output->setSampleBufferDelegate(audio, DispatchQueue::concurrent("spiritism_audio"));
  session->addOutput(output);
  runFor(1.0);

  ASSERT_EQ(audio->buffers.size(), 15u);  // 1024 frames at 16 kHz every 64 ms
  for (std::size_t i = 0; i < audio->buffers.size(); ++i) {
    const auto* samples = reinterpret_cast<const std::int16_t*>(audio->buffers[i]->dataPointer());
    // The fake microphone keeps counting from one buffer to the next, so buffer i starts at i x
    // 1024: 0, 1024, 2048 and so on up to 14336, which still fits 16 bits.
    EXPECT_EQ(samples[0], static_cast<std::int16_t>(i * FakeMicrophone::kFrames));
  }
  EXPECT_EQ(audio->buffers[0]->audioStreamDescription()->mFormatID, kAudioFormatLinearPCM);
  EXPECT_EQ(audio->queues[0], "spiritism_audio");
}

// A screen closed while its callback runs (Back pressed as it waits for the main thread) ends
// on the main thread all the same.
TEST_F(CaptureSessionTest, ADelegateLeftByEveryoneDuringItsCallbackEndsOnTheMainThread) {
  // A delegate that gives up the test's only reference to itself from inside its own callback, and
  // whose destructor notes the thread it runs on.
  struct Closing : CaptureSampleBufferDelegate {
    std::shared_ptr<Closing>* owner = nullptr;
    std::string* endedOn = nullptr;
    ~Closing() override { *endedOn = Thread::currentName(); }
    void captureOutput(CaptureOutput&, const std::shared_ptr<CaptureSampleBuffer>&,
                       CaptureConnection&) override {
      owner->reset();
    }
  };
  // Declared before `screen` so that it outlives it: the destructor writes here whenever it runs.
  std::string endedOn;
  auto screen = std::make_shared<Closing>();
  screen->owner = &screen;
  screen->endedOn = &endedOn;
  session->addInput(inputFor(microphone));
  auto output = CaptureAudioDataOutput::create();
  output->setSampleBufferDelegate(screen, DispatchQueue::concurrent("spiritism_audio"));
  session->addOutput(output);
  runFor(0.2);
  // The callback itself belongs to the "spiritism_audio" queue, so "main" means the last reference
  // was let go elsewhere. The output is still attached at this point and so does not keep its
  // delegate alive.
  EXPECT_EQ(endedOn, "main");
}

TEST_F(CaptureSessionTest, CameraThatFailsMidRunIsLoggedOnceAndTheMicrophoneGoesOn) {
  LogCapture log;
  // The fake throws on the eleventh request, after ten good pictures.
  camera->failAfterFrames = 10;
  session->addInput(inputFor(camera));
  session->addInput(inputFor(microphone));
  attachVideoOutput(kPixelFormat32BGRA, kVideoOrientationPortrait);
  auto output = CaptureAudioDataOutput::create();
  output->setSampleBufferDelegate(audio, DispatchQueue::serial("audio"));
  session->addOutput(output);
  runFor(2.0);

  EXPECT_EQ(video->buffers.size(), 10u);
  // The sound is not held up by the camera: 31 buffers of 64 ms end at 1.984 s, and the next would
  // come at 2.048 s.
  EXPECT_EQ(audio->buffers.size(), 31u);
  // Comparing the whole list also rules out a second report of the same failure.
  EXPECT_EQ(log.systemLines(),
            std::vector<std::string>{"ERROR: Capture device failed: Fake camera (cable pulled)"});
  // A camera that failed still has its delivery ended, and only once.
  EXPECT_EQ(camera->deliveriesEnded, 1);
}

TEST_F(CaptureSessionTest, DeviceThatCannotOpenGivesNoInputButItsReason) {
  camera->openError = "busy with another program";
  std::string error;
  // Opening happens while the input is made, so the device's own words come back through `error`.
  EXPECT_EQ(CaptureDeviceInput::withDevice(camera, error), nullptr);
  EXPECT_EQ(error, "busy with another program");
}

TEST_F(CaptureSessionTest, DefaultDeviceIsWhatTheBackendInstalled) {
  fake->camera = camera;
  EXPECT_EQ(CaptureDevice::defaultDevice(MediaType::Video), camera);
  // No microphone was installed, so asking for one gives null rather than the camera.
  EXPECT_EQ(CaptureDevice::defaultDevice(MediaType::Audio), nullptr);
}

TEST_F(CaptureSessionTest, UnavailableCaptureGivesNoSession) {
  fake->captureSessionAvailable = false;
  EXPECT_EQ(CaptureSession::create(), nullptr);
  // Availability is looked up at each create(), so a session can be had again as soon as the
  // platform allows it.
  fake->captureSessionAvailable = true;
  EXPECT_NE(CaptureSession::create(), nullptr);
}

}  // namespace
