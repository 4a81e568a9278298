#pragma once

#include <string>

#include "kr/capture/KR_CaptureController.h"
#include "platform/capture/CaptureFileOutputRecordingDelegate.h"

// Where a capture controller records its movie; told by the movie output how the recording
// went, and notified like any capture controller.
class KR_File : public KR_CaptureController, public platform::CaptureFileOutputRecordingDelegate {
 public:
  // The file URL of the movie to write.
  virtual std::string getURL() const = 0;
};
