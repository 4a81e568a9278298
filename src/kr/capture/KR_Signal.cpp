/*
 * Builds an audio block by stamping it with the media clock, then cloning the samples, so the
 * caller may reuse its buffer straight away.
 */
#include "kr/capture/KR_Signal.h"

#include "platform/exec/Clock.h"

KR_Signal::KR_Signal(const cv::Mat_<float>& buffer)
    : _time(platform::Clock::now()), _buffer(buffer.clone()) {}

KR_ClassDescription KR_Signal::classDescription() {
  return {"KR_Signal",
          std::nullopt,
          {},
          {{"d", "_time"}, {"{Mat_<float>}", "_buffer"}},
          {},
          {{"@", "initWithBuffer:", {"^{Mat_<float>}"}},
           {"d", "getTime", {}},
           {"^{Mat_<float>}", "getBuffer", {}}},
          {}};
}
