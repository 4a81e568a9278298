#pragma once

#include <memory>
#include <opencv2/core.hpp>
#include <vector>

#include "kr/capture/KR_Algo.h"
#include "kr/capture/KR_ClassDescription.h"
#include "platform/capture/CaptureVideoDataOutput.h"
#include "platform/exec/Executor.h"

// Turns camera buffers into frames and hands each frame to every algo on a worker thread of
// that algo's own. An algo still busy with its previous frame misses the new one; frames are
// never queued, so a slow algo loses frames instead of delaying capture or the other algos.
class KR_CaptureVideoDataOutput : public platform::CaptureVideoDataOutput,
                                  public platform::CaptureSampleBufferDelegate {
 public:
  // initWithAlgos: its own delegate on the serial queue "videoQueue". The list is the
  // capture controller's own and must not change while the output is attached.
  static std::shared_ptr<KR_CaptureVideoDataOutput> initWithAlgos(
      std::shared_ptr<KR_AlgoList> algos);

  // On "videoQueue".
  void captureOutput(platform::CaptureOutput& output,
                     const std::shared_ptr<platform::CaptureSampleBuffer>& sampleBuffer,
                     platform::CaptureConnection& connection) override;
  // Builds a frame of the picture (four 8-bit channels, or a single 8-bit plane seen as four
  // neighbouring samples per element) and starts the workers of the algos that are free.
  void addImage(const cv::Mat& image);

  // What the class tells KR_Debug about itself.
  static KR_ClassDescription classDescription();

 private:
  explicit KR_CaptureVideoDataOutput(std::shared_ptr<KR_AlgoList> algos);

  std::shared_ptr<KR_AlgoList> _algos;
  // Entry i: the last worker started for algo i. Touched only on "videoQueue".
  std::vector<std::shared_ptr<platform::ThreadHandle>> _threads;
};
