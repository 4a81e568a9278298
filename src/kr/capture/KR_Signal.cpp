#include "kr/capture/KR_Signal.h"

#include "platform/Clock.h"

KR_Signal::KR_Signal(const cv::Mat_<float>& buffer)
    : _time(platform::Clock::now()), _buffer(buffer.clone()) {}
