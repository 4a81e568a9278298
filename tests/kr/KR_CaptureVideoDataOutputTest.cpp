/*
 * Checks how KR_CaptureVideoDataOutput hands camera frames to its algos: one frame object shared
 * by all of them, a worker for each algo that takes a frame, and no new frame for an algo still
 * busy. One test decides by hand when each worker runs, another uses real threads with one algo
 * held at a gate. The session tests send a fake camera's picture through a CaptureSession in
 * simulated time to check frame size and channel order.
 */
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <mutex>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "kr/capture/KR_CaptureVideoDataOutput.h"
#include "platform/capture/CaptureDeviceInput.h"
#include "platform/capture/CaptureSession.h"
#include "platform/capture/CaptureSessionPreset.h"
#include "platform/capture/FakeCaptureDevices.h"
#include "platform/exec/RealExecutor.h"
#include "platform/exec/SimulatedExecutor.h"
#include "support/FakePlatform.h"
#include "support/SimulatedTime.h"

namespace {

using namespace platform;

// Keeps every frame it is given.
class FrameCollector : public KR_Algo {
 public:
  void addFrame(const std::shared_ptr<KR_Frame>& frame) override {
    // With real threads this runs on a worker. The tests read frames without the lock, so they
    // must do so only after the workers have been joined or have run to their end.
    std::lock_guard lock(mutex);
    frames.push_back(frame);
  }
  void addSignal(const std::shared_ptr<KR_Signal>&) override {}

  std::mutex mutex;
  std::vector<std::shared_ptr<KR_Frame>> frames;
};

// Virtual time whose worker threads run only when the test says so, so that a test can hold
// an algo "still working" while the next frame arrives.
class HeldThreadsExecutor : public SimulatedExecutor {
 public:
  struct Worker : ThreadHandle {
    bool isFinished() const override { return finished; }
    Task body;
    bool finished = false;
  };

  // Stores the body without running it. The caller holds the same object as its handle, so
  // isFinished() stays false until the test calls finish().
  std::shared_ptr<ThreadHandle> startThread(const std::string&, Task body) override {
    auto worker = std::make_shared<Worker>();
    worker->body = std::move(body);
    workers.push_back(worker);
    return worker;
  }
  // Runs a stored body on the calling thread and only then marks it finished. The index counts
  // startThread calls from 0, and at() throws for one that was not started. A second call with the
  // same index would run the body again.
  void finish(std::size_t index) {
    workers.at(index)->body();
    workers.at(index)->finished = true;
  }

  std::vector<std::shared_ptr<Worker>> workers;
};

std::shared_ptr<KR_AlgoList> listOf(std::initializer_list<std::shared_ptr<KR_Algo>> algos) {
  return std::make_shared<KR_AlgoList>(algos);
}

TEST(KR_CaptureVideoDataOutputTest, BusyAlgoMissesTheNextFrameWhileTheOtherGetsIt) {
  auto executor = std::make_shared<HeldThreadsExecutor>();
  ScopedExecutor installed(executor);
  auto slow = std::make_shared<FrameCollector>();
  auto quick = std::make_shared<FrameCollector>();
  auto output = KR_CaptureVideoDataOutput::initWithAlgos(listOf({slow, quick}));
  cv::Mat frameN(2, 2, CV_8UC4, cv::Scalar::all(1));
  cv::Mat frameN1(2, 2, CV_8UC4, cv::Scalar::all(2));

  output->addImage(frameN);  // workers 0 (slow) and 1 (quick)
  executor->finish(1);
  output->addImage(frameN1);  // slow is still on frame n: only worker 2 (quick) starts
  ASSERT_EQ(executor->workers.size(), 3u);
  executor->finish(2);
  // Slow's worker runs last, after the newer frame has already been handled, yet it must still
  // deliver frame n: the frame is fixed when the worker starts, not when it runs.
  executor->finish(0);

  ASSERT_EQ(slow->frames.size(), 1u);
  ASSERT_EQ(quick->frames.size(), 2u);
  EXPECT_EQ(slow->frames[0], quick->frames[0]) << "one frame object for every algo";
  EXPECT_EQ(slow->frames[0]->getPixelForX(0, 0), 1);
  EXPECT_EQ(quick->frames[1]->getPixelForX(0, 0), 2);

  output->addImage(frameN);  // both finished: a new worker for each
  EXPECT_EQ(executor->workers.size(), 5u);
}

// Holds every frame until the gate opens.
class GatedAlgo : public FrameCollector {
 public:
  void addFrame(const std::shared_ptr<KR_Frame>& frame) override {
    // The wait comes before the base class takes its mutex, so the lock is not held while the gate
    // is closed.
    gate.wait();
    FrameCollector::addFrame(frame);
  }
  // Must be assigned before the first frame arrives, since waiting on a shared_future that has no
  // shared state is undefined.
  std::shared_future<void> gate;
};

TEST(KR_CaptureVideoDataOutputThreadsTest, AlgoStuckOnAFrameGetsNoOtherWhileTheRestRunOn) {
  auto executor = std::make_shared<RealExecutor>();
  ScopedExecutor installed(executor);
  std::promise<void> open;
  auto stuck = std::make_shared<GatedAlgo>();
  stuck->gate = open.get_future().share();
  auto free = std::make_shared<FrameCollector>();
  auto output = KR_CaptureVideoDataOutput::initWithAlgos(listOf({stuck, free}));

  // The frames are filled with 0 to 19, so a pixel's value tells which frame an algo got. Stuck
  // blocks on frame 0 and misses the other nineteen.
  for (int i = 0; i < 20; ++i) output->addImage(cv::Mat(4, 8, CV_8UC4, cv::Scalar::all(i)));
  // The gate has to open before the join below; otherwise stuck's thread would never return and
  // the test would hang.
  open.set_value();
  output.reset();  // its queue's thread ends with it
  executor->joinBackgroundThreads();

  ASSERT_EQ(stuck->frames.size(), 1u);
  EXPECT_EQ(stuck->frames[0]->getPixelForX(0, 0), 0);
  // How many of the twenty frames reach free depends on thread timing, so only the first is
  // certain.
  EXPECT_GE(free->frames.size(), 1u);
  EXPECT_EQ(free->frames[0], stuck->frames[0]);
}

class KR_CaptureVideoDataOutputSessionTest : public testing_support::SimulatedTimeTest {
 protected:
  // Runs a camera of one colour through a Medium session into the pipeline for a second.
  std::vector<std::shared_ptr<KR_Frame>> capture(std::uint32_t format, cv::Scalar bgr,
                                                 std::int32_t orientation) {
    auto session = CaptureSession::create();
    session->setSessionPreset(CaptureSessionPreset::kMedium);
    session->startRunning();
    std::string error;
    session->addInput(
        CaptureDeviceInput::withDevice(std::make_shared<testing_support::FakeCamera>(bgr), error));
    auto algo = std::make_shared<FrameCollector>();
    auto output = KR_CaptureVideoDataOutput::initWithAlgos(listOf({algo}));
    output->setVideoSettings({format});
    session->addOutput(output);
    output->connectionWithMediaType(MediaType::Video)->setVideoOrientation(orientation);
    // The extra microsecond keeps rounding from cutting off a frame that is due at exactly one
    // second.
    runFor(1.0 + 1e-6);
    // Returns copies of the shared pointers, so the frames outlive the session and output that are
    // destroyed here.
    return algo->frames;
  }

  testing_support::InstalledFakePlatform fake;
};

TEST_F(KR_CaptureVideoDataOutputSessionTest, BgraCaptureGivesFramesRedFirst) {
  const auto frames =
      capture(kPixelFormat32BGRA, cv::Scalar(30, 60, 220), kVideoOrientationPortrait);
  ASSERT_EQ(frames.size(), 30u);
  const KR_Frame& frame = *frames.back();
  EXPECT_EQ(frame.getWidth(), 360u);
  EXPECT_EQ(frame.getHeight(), 480u);
  // The camera's colour is given as blue 30, green 60, red 220 and comes out red first, with an
  // alpha of 255. The indices are row then column, so (479, 359) is the last pixel of the 360 by
  // 480 frame.
  EXPECT_EQ((*frame.getRGB())(479, 359), cv::Vec4b(220, 60, 30, 255));
  // The pixel is compared as a signed byte, in which 220 does not fit: the cast turns the expected
  // value into 220 - 256 = -36.
  EXPECT_EQ(frame.getPixelForX(0, 0), static_cast<std::int8_t>(220));
}

TEST_F(KR_CaptureVideoDataOutputSessionTest, BiPlanarCaptureOfWidth480GivesFramesOfWidth120) {
  const auto frames = capture(kPixelFormat420YpCbCr8BiPlanarVideoRange, cv::Scalar::all(255),
                              kVideoOrientationLandscapeRight);
  ASSERT_FALSE(frames.empty());
  const KR_Frame& frame = *frames[0];
  // A row of 480 one-byte luma samples is read as four-byte elements, and 480 / 4 = 120. The
  // height is not affected.
  EXPECT_EQ(frame.getWidth(), 120u);
  EXPECT_EQ(frame.getHeight(), 360u);
  // In video range white has a luma of 235, not 255, and each of the element's four bytes is such
  // a sample, the last one included.
  EXPECT_EQ((*frame.getRGB())(359, 119), cv::Vec4b::all(235)) << "four luma samples per element";
}

}  // namespace
