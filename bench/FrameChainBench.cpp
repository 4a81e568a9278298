// The observer's frame chain side by side with its physical floor and with the chain written
// literally, in one run so that the ratios are free of machine noise:
//   BM_MemoryFloor       read an NV12 frame and write one grey byte a pixel, as the chain's
//                        grey is, nothing else: what any chain must at least do;
//   BM_FrameChainLiteral the picture steps as they read (support/FrameChainLiteral.h);
//   BM_FrameChain        the app's chain as the observer runs it (SVFrameChain);
//   BM_FrameChainWithoutGhost  the same without the ghost.
// Frames come from a pool of distinct NV12 frames larger than a last-level cache, as a camera
// delivers fresh frames; one ghost is in view, and virtual time moves on by a camera frame per
// iteration, so the ghost's shape is re-made every 0.125 s as in the app. "one_thread" runs
// OpenCV on one thread, "all_threads" lets the chain use every core.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <utility>
#include <vector>

#include "ghost/SVGhost.h"
#include "observer/SVFrameChain.h"
#include "platform/capture/CapturePixelBuffer.h"
#include "platform/exec/SimulatedExecutor.h"
#include "platform/imaging/VectorKernel.h"
#include "support/FrameChainLiteral.h"

namespace {

using platform::CapturePixelBuffer;

constexpr double kCameraFrameInterval = 1.0 / 30.0;
// The size the benchmark's room is drawn at, before it is scaled to each frame size.
const cv::Size kRoomSize(1280, 720);
// Each size's pool of frames together: twice the last-level cache of the machines measured on
// (32 MiB), whatever a machine reports (a virtual one may claim hundreds of megabytes).
constexpr std::size_t kPoolBytes = std::size_t{64} << 20;
constexpr std::size_t kLeastPoolFrames = 8;

std::size_t nv12Bytes(cv::Size size) { return static_cast<std::size_t>(size.area()) * 3 / 2; }

// Distinct frames of a camera panning across a dim room with a few lamps, together larger than
// the last-level cache. Each size's pool is kept for the whole run: with random interleaving
// the benchmarks of different sizes take turns.
const std::vector<std::shared_ptr<CapturePixelBuffer>>& framePool(cv::Size size) {
  static std::map<std::pair<int, int>, std::vector<std::shared_ptr<CapturePixelBuffer>>> pools;
  auto& pool = pools[{size.width, size.height}];
  if (!pool.empty()) return pool;
  const std::size_t count = std::max(kLeastPoolFrames, kPoolBytes / nv12Bytes(size) + 1);

  // The same room at every size, as cameras of different resolutions see it: how much of the
  // picture is bright, and so how much the bloom has to do, does not change with the size.
  cv::Mat room(kRoomSize.height, kRoomSize.width * 2, CV_8UC3);
  cv::RNG rng(1);
  rng.fill(room, cv::RNG::UNIFORM, 10, 80);
  cv::GaussianBlur(room, room, cv::Size(0, 0), 3);
  for (int i = 0; i < 12; ++i) {
    const cv::Point at(rng.uniform(0, room.cols), rng.uniform(0, room.rows));
    cv::circle(room, at, rng.uniform(5, 40), cv::Scalar::all(rng.uniform(60, 256)), cv::FILLED);
  }
  cv::Mat panorama;
  cv::resize(room, panorama, cv::Size(size.width * 2, size.height), 0, 0, cv::INTER_LINEAR);
  pool.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const int pan = static_cast<int>(i * 7 % static_cast<std::size_t>(size.width));
    pool.push_back(CapturePixelBuffer::fromBgr(panorama(cv::Rect({pan, 0}, size)),
                                               platform::kPixelFormat420YpCbCr8BiPlanarVideoRange));
  }
  return pool;
}

void useThreads(bool all) { cv::setNumThreads(all ? cv::getNumberOfCPUs() : 1); }

void report(benchmark::State& state, cv::Size size) {
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetItemsProcessed(state.iterations() * size.area());  // pixels
}

// One grey row from a luma row and, for even rows, the chroma row the pair shares, so that every
// NV12 byte is read once.
[[UMBRASCOPE_VECTOR_KERNEL]] void floorRow(const std::uint8_t* __restrict luma,
                                           const std::uint8_t* __restrict chroma, int width,
                                           std::uint8_t* __restrict grey) {
  if (!chroma) {
    std::memcpy(grey, luma, static_cast<std::size_t>(width));
    return;
  }
  for (int x = 0; x < width; ++x) grey[x] = luma[x] | chroma[x];
}

void memoryFloor(benchmark::State& state, cv::Size size, bool allThreads) {
  useThreads(allThreads);
  const auto& pool = framePool(size);
  cv::Mat grey(size, CV_8UC1);
  std::size_t next = 0;
  for (auto _ : state) {
    CapturePixelBuffer& frame = *pool[next++ % pool.size()];
    frame.lockBaseAddress();
    const auto* luma = static_cast<const std::uint8_t*>(frame.baseAddressOfPlane(0));
    const auto* chroma = static_cast<const std::uint8_t*>(frame.baseAddressOfPlane(1));
    for (int y = 0; y < size.height; ++y) {
      floorRow(luma + static_cast<std::size_t>(y) * frame.bytesPerRowOfPlane(0),
               y % 2 == 0 ? chroma + static_cast<std::size_t>(y / 2) * frame.bytesPerRowOfPlane(1)
                          : nullptr,
               size.width, grey.ptr(y));
    }
    frame.unlockBaseAddress();
    benchmark::DoNotOptimize(grey.data);
    benchmark::ClobberMemory();
  }
  report(state, size);
}

// The observer's pose and one ghost in the middle of the frame.
class OneGhostInView {
 public:
  OneGhostInView()
      : executor_(std::make_shared<platform::SimulatedExecutor>()), installed_(executor_) {
    ghost_.setForm(0);
    ghost_.setFormId(0);
    ghost_.setDeathDate(ghost_.bornDate() + 1e6);
    ghost_.setAngle(std::numbers::pi);
    executor_->runFor(10);  // past the fade-in
  }

  // The next camera frame's turn: time moves on, the ghost is placed. Its picture, when it has
  // one.
  template <typename Merge>
  void nextFrame(cv::Size size, Merge&& merge) {
    executor_->runFor(kCameraFrameInterval);
    std::deque<double> gx{0}, gy{0}, gz{0}, heading{180};
    ghost_.setGravX(gx, gy, gz, heading, lock_);
    if (ghost_.currentPos().isOut) return;
    if (auto picture = ghost_.transform(size.width, size.height)) merge(ghost_, *picture);
  }

 private:
  std::shared_ptr<platform::SimulatedExecutor> executor_;
  platform::ScopedExecutor installed_;
  std::mutex lock_;
  SVGhost ghost_;
};

void runFrameChain(benchmark::State& state, cv::Size size, bool allThreads, bool withGhost) {
  useThreads(allThreads);
  const auto& pool = framePool(size);
  OneGhostInView scene;
  SVFrameChain chain;
  // The display keeps the last picture while the next frame goes through.
  std::shared_ptr<const platform::Image> shown;
  std::size_t next = 0;
  for (auto _ : state) {
    chain.begin(*pool[next++ % pool.size()]);
    if (withGhost) {
      scene.nextFrame(
          size, [&](const SVGhost&, const platform::Image& picture) { chain.merge(picture); });
    }
    shown = chain.finish();
    benchmark::DoNotOptimize(shown.get());
  }
  report(state, size);
}

void frameChain(benchmark::State& state, cv::Size size, bool allThreads) {
  runFrameChain(state, size, allThreads, true);
}

// The chain with the room alone: the ghost is the same number of pixels at every frame size,
// so this is the part of the chain whose cost follows the pixel count.
void frameChainWithoutGhost(benchmark::State& state, cv::Size size, bool allThreads) {
  runFrameChain(state, size, allThreads, false);
}

void frameChainLiteral(benchmark::State& state, cv::Size size, bool allThreads) {
  useThreads(allThreads);
  const auto& pool = framePool(size);
  // Every run starts from the same heap: what earlier benchmarks freed would otherwise decide
  // whether the fresh buffers of each frame cost new pages.
  ::malloc_trim(0);
  OneGhostInView scene;
  std::size_t next = 0;
  for (auto _ : state) {
    testing_support::FrameChainLiteral chain;
    chain.begin(*pool[next++ % pool.size()]);
    scene.nextFrame(size,
                    [&](const SVGhost& ghost, const platform::Image&) { chain.merge(ghost); });
    benchmark::DoNotOptimize(chain.finish().data);
  }
  report(state, size);
}

[[maybe_unused]] const bool kRegistered = [] {
  using Body = void (*)(benchmark::State&, cv::Size, bool);
  const std::pair<const char*, Body> chains[] = {
      {"BM_MemoryFloor", memoryFloor},
      {"BM_FrameChainLiteral", frameChainLiteral},
      {"BM_FrameChain", frameChain},
      {"BM_FrameChainWithoutGhost", frameChainWithoutGhost}};
  for (const cv::Size size : {cv::Size(480, 360), cv::Size(1280, 720), cv::Size(1920, 1080)}) {
    for (const auto& [name, body] : chains) {
      for (const bool allThreads : {false, true}) {
        const std::string full = std::string(name) + "/" + std::to_string(size.width) + "x" +
                                 std::to_string(size.height) +
                                 (allThreads ? "/all_threads" : "/one_thread");
        benchmark::RegisterBenchmark(full.c_str(), body, size, allThreads)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
      }
    }
  }
  return true;
}();

}  // namespace
