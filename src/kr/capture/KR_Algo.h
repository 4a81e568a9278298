#pragma once

#include <memory>
#include <vector>

#include "kr/capture/KR_CaptureController.h"
#include "kr/capture/KR_Frame.h"
#include "kr/capture/KR_Signal.h"

// A consumer of the capture pipelines: every frame and every signal goes to every algo.
// An algo is also a capture controller.
class KR_Algo : public KR_CaptureController {
 public:
  // On a worker thread of this algo's own, never two at once for one algo.
  virtual void addFrame(const std::shared_ptr<KR_Frame>& frame) = 0;
  // On the audio queue, in capture order.
  virtual void addSignal(const std::shared_ptr<KR_Signal>& signal) = 0;
};

// The algo list a capture controller shares with its pipelines.
using KR_AlgoList = std::vector<std::shared_ptr<KR_Algo>>;
