#pragma once

#include <map>
#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "platform/capture/CaptureDeviceInput.h"
#include "platform/capture/CaptureOutput.h"

namespace platform {

class CaptureFeed;

// Connects device inputs to outputs and previews. A running session feeds every output and
// preview of a media type from the input of that type, at the preset's picture size. Like
// the phone's, a session takes one input per media type and one output of each kind (video
// data, audio data, movie file); its add checks refuse anything else. Main thread only.
class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
 public:
  // A new session, or nullptr where the platform has no capture service.
  static std::shared_ptr<CaptureSession> create();

  ~CaptureSession();
  CaptureSession(const CaptureSession&) = delete;
  CaptureSession& operator=(const CaptureSession&) = delete;

  bool canSetSessionPreset(const std::string& preset) const;
  // An unknown preset leaves the current one.
  void setSessionPreset(const std::string& preset);
  const std::string& sessionPreset() const { return preset_; }
  // The preset's landscape picture size.
  cv::Size pictureSize() const;

  void startRunning();
  bool isRunning() const { return running_; }

  bool canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const;
  void addInput(const std::shared_ptr<CaptureDeviceInput>& input);
  const std::vector<std::shared_ptr<CaptureDeviceInput>>& inputs() const { return inputs_; }

  bool canAddOutput(const std::shared_ptr<CaptureOutput>& output) const;
  void addOutput(const std::shared_ptr<CaptureOutput>& output);
  void removeOutput(const std::shared_ptr<CaptureOutput>& output);
  const std::vector<std::shared_ptr<CaptureOutput>>& outputs() const { return outputs_; }

  // Previews are fed like outputs but belong to their view: the session does not keep them.
  void addPreview(const std::shared_ptr<CaptureOutput>& preview);

 private:
  CaptureSession();
  // Hands each feed its current consumers.
  void refreshFeeds();

  std::string preset_;
  bool running_ = false;
  std::vector<std::shared_ptr<CaptureDeviceInput>> inputs_;
  std::vector<std::shared_ptr<CaptureOutput>> outputs_;
  std::vector<std::weak_ptr<CaptureOutput>> previews_;
  std::map<const CaptureDeviceInput*, std::shared_ptr<CaptureFeed>> feeds_;
};

}  // namespace platform
