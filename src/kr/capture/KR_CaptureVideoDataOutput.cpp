/*
 * Wraps each camera buffer in a matrix without copying it, swaps channels for BGRA, and passes it
 * to addImage, which makes one deep-copied frame and starts a detached worker per free algo.
 * captureOutput and addImage run on one serial queue, so _threads needs no lock, and the workers
 * share nothing with it but the frame and their algo.
 */
#include "kr/capture/KR_CaptureVideoDataOutput.h"

#include <opencv2/imgproc.hpp>

#include "platform/exec/Threads.h"

namespace {

// With bit 0x10 cleared, both bi-planar 4:2:0 formats read as the full-range one.
constexpr std::uint32_t kVideoRangeBit = 0x10;

}  // namespace

std::shared_ptr<KR_CaptureVideoDataOutput> KR_CaptureVideoDataOutput::initWithAlgos(
    std::shared_ptr<KR_AlgoList> algos) {
  std::shared_ptr<KR_CaptureVideoDataOutput> output(
      new KR_CaptureVideoDataOutput(std::move(algos)));
  // The delegate is the output itself, so it is passed weakly; a strong pointer could make the
  // object own itself. This needs an existing shared_ptr, hence a factory and not the constructor.
  output->setSampleBufferDelegate(std::weak_ptr<platform::CaptureSampleBufferDelegate>(output),
                                  platform::DispatchQueue::serial("videoQueue"));
  return output;
}

KR_CaptureVideoDataOutput::KR_CaptureVideoDataOutput(std::shared_ptr<KR_AlgoList> algos)
    : _algos(std::move(algos)) {
  _threads.reserve(_algos->size());
}

void KR_CaptureVideoDataOutput::captureOutput(
    platform::CaptureOutput& /*output*/,
    const std::shared_ptr<platform::CaptureSampleBuffer>& sampleBuffer,
    platform::CaptureConnection& /*connection*/) {
  platform::Thread::setCurrentPriority(0.8);
  platform::CapturePixelBuffer& pixels = *sampleBuffer->imageBuffer();
  pixels.lockBaseAddress();
  const std::uint32_t format = pixels.pixelFormatType();
  cv::Mat wrapped;
  if ((format & ~kVideoRangeBit) == platform::kPixelFormat420YpCbCr8BiPlanarFullRange) {
    // Only the first plane is used, one byte per pixel. The row stride is passed because rows may
    // be padded.
    wrapped = cv::Mat(pixels.heightOfPlane(0), pixels.widthOfPlane(0), CV_8UC1,
                      pixels.baseAddressOfPlane(0), pixels.bytesPerRowOfPlane(0));
  } else {
    wrapped = cv::Mat(pixels.height(), pixels.width(), CV_8UC4, pixels.baseAddress(),
                      pixels.bytesPerRow());
  }
  if (format == platform::kPixelFormat32BGRA) {
    cv::Mat rgba;
    cv::cvtColor(wrapped, rgba, cv::COLOR_BGRA2RGBA);
    addImage(rgba);
  } else {
    addImage(wrapped);
  }
  // Unlocking waits for addImage, since the matrix may still point into the buffer until the frame
  // has cloned it.
  pixels.unlockBaseAddress();
}

void KR_CaptureVideoDataOutput::addImage(const cv::Mat& image) {
  // OpenCV's own conversion: a single 8-bit plane becomes a quarter as many 4-byte elements.
  const cv::Mat_<cv::Vec4b> view = image;
  // The view shares the plane's memory, so 640 x 480 samples appear as 160 x 480 elements. The
  // frame's clone lets workers outlive the buffer.
  auto frame = std::make_shared<KR_Frame>(view);
  for (std::size_t i = 0; i < _algos->size(); ++i) {
    if (i < _threads.size() && !_threads[i]->isFinished()) continue;
    auto worker = platform::Thread::detach("KR_Algo",
                                           [frame, algo = (*_algos)[i]] { algo->addFrame(frame); });
    if (i < _threads.size()) {
      _threads[i] = std::move(worker);
    } else {
      // Reached only with i equal to _threads.size(), as the loop ascends from zero, so entry i
      // stays matched to algo i.
      _threads.push_back(std::move(worker));
    }
  }
}

KR_ClassDescription KR_CaptureVideoDataOutput::classDescription() {
  return {"KR_CaptureVideoDataOutput",
          "CaptureVideoDataOutput",
          {"CaptureSampleBufferDelegate"},
          {{"@", "_algos"}, {"@", "_threads"}},
          {},
          {{"@", "initWithAlgos:", {"@"}},
           {"v", "captureOutput:didOutputSampleBuffer:fromConnection:", {"@", "@", "@"}},
           {"v", "addImage:", {"{Mat}"}}},
          {}};
}
