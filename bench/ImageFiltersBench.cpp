// The picture filters on whole camera frames (and, for the maximum, a ghost-sized picture over
// a frame), at the observer's preset and at 720p.
#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include "platform/imaging/ImageFilters.h"

namespace {

using platform::Image;
namespace filters = platform::ImageFilters;

// Needs a benchmark registered with two arguments, width then height, which frameSizes supplies;
// cv::Size takes them in the same order.
cv::Size frameSize(const benchmark::State& state) {
  return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
}

Image cameraFrame(cv::Size size) {
  cv::Mat rgba(size, CV_8UC4);
  cv::randu(rgba, 0, 160);
  // randu filled the alpha channel too, with 0 to 159 as its upper bound is exclusive, so alpha is
  // set to 255 to make the frame opaque.
  rgba.forEach<cv::Vec4b>([](cv::Vec4b& p, const int*) { p[3] = 255; });
  return Image(rgba);
}

Image grayFrame(cv::Size size) {
  cv::Mat gray(size, CV_8UC1);
  cv::randu(gray, 0, 256);
  return Image(gray);
}

void label(benchmark::State& state) {
  state.SetLabel(std::to_string(state.range(0)) + "x" + std::to_string(state.range(1)));
}

void BM_MaximumCompositingGhostOverFrame(benchmark::State& state) {
  const Image frame = cameraFrame(frameSize(state));
  cv::Mat ghostPixels(179, 129, CV_8UC1);
  cv::randu(ghostPixels, 0, 256);
  // Half of the 129x179 picture (cv::Mat takes rows first) is taken off the frame's centre: at
  // 480x360 its origin is (176, 91), so it lies wholly inside the frame.
  const Image ghost(ghostPixels, {frame.extent().width / 2 - 64, frame.extent().height / 2 - 89});
  // Cloned once, outside the timed loop, so copying costs nothing in the result; every pass after
  // the first merges the ghost over the previous pass's output.
  cv::Mat pixels = frame.pixels().clone();
  for (auto _ : state) {
    filters::maximumCompositingInto(pixels, {0, 0}, ghost);
    // The merge returns nothing to hand to DoNotOptimize, so this makes the compiler treat the
    // written pixels as observed.
    benchmark::ClobberMemory();
  }
  label(state);
}

void BM_ColorControlsGreyRGBA(benchmark::State& state) {
  const Image frame = cameraFrame(frameSize(state));
  for (auto _ : state) benchmark::DoNotOptimize(filters::colorControls(frame, 0.0, 0.0, 1.0));
  label(state);
}

void BM_GrayControlsOneChannel(benchmark::State& state) {
  const Image frame = cameraFrame(frameSize(state));
  for (auto _ : state) benchmark::DoNotOptimize(filters::grayControls(frame, 0.0, 1.0));
  label(state);
}

void BM_GaussianBlurGrayFrame(benchmark::State& state) {
  const Image frame = grayFrame(frameSize(state));
  for (auto _ : state) benchmark::DoNotOptimize(filters::gaussianBlur(frame, 5.0));
  label(state);
}

void BM_BloomRGBA(benchmark::State& state) {
  const Image frame = cameraFrame(frameSize(state));
  for (auto _ : state) benchmark::DoNotOptimize(filters::bloom(frame, 10.0, 10.0));
  label(state);
}

// Same bloom arguments as BM_BloomRGBA, so the two differ only in their input picture.
void BM_BloomOneChannel(benchmark::State& state) {
  const Image frame = grayFrame(frameSize(state));
  for (auto _ : state) benchmark::DoNotOptimize(filters::bloom(frame, 10.0, 10.0));
  label(state);
}

void BM_SourceAtopOverlay(benchmark::State& state) {
  const Image frame = cameraFrame(frameSize(state));
  cv::Mat overlay(frameSize(state), CV_8UC4);
  // Alpha stays random here, unlike in cameraFrame, so the overlay mixes many degrees of
  // transparency over an opaque frame.
  cv::randu(overlay, 0, 256);
  const Image over(overlay);
  for (auto _ : state) benchmark::DoNotOptimize(filters::sourceAtopCompositing(over, frame));
  label(state);
}

void frameSizes(benchmark::internal::Benchmark* b) {
  b->Args({480, 360})->Args({1280, 720})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_MaximumCompositingGhostOverFrame)->Apply(frameSizes);
BENCHMARK(BM_ColorControlsGreyRGBA)->Apply(frameSizes);
BENCHMARK(BM_GrayControlsOneChannel)->Apply(frameSizes);
BENCHMARK(BM_GaussianBlurGrayFrame)->Apply(frameSizes);
BENCHMARK(BM_BloomRGBA)->Apply(frameSizes);
BENCHMARK(BM_BloomOneChannel)->Apply(frameSizes);
BENCHMARK(BM_SourceAtopOverlay)->Apply(frameSizes);

}  // namespace
