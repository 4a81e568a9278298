/*
 * Keeps the wiring between capture inputs and their consumers, and passes it on to one feed per
 * input. Each accepted change to the preset, the running state, the inputs, outputs or previews
 * ends in refreshFeeds, which works out the consumer lists afresh. The calls may therefore come in
 * any order: what is added before startRunning is simply picked up when the session starts. Inputs
 * and outputs are owned here, while feeds and previews are given or held through weak pointers.
 */
#include "platform/capture/CaptureSession.h"

#include <algorithm>

#include "platform/Platform.h"
#include "platform/capture/CaptureFeed.h"
#include "platform/capture/CaptureSessionPreset.h"

namespace platform {
namespace {

// Compares by identity: two pointers match only if they refer to the same object.
template <typename T>
bool contains(const std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

std::shared_ptr<CaptureSession> CaptureSession::create() {
  if (!Platform::current()->isCaptureSessionAvailable()) return nullptr;
  return std::shared_ptr<CaptureSession>(new CaptureSession());
}

CaptureSession::CaptureSession() : preset_(CaptureSessionPreset::kHigh) {}

CaptureSession::~CaptureSession() {
  // Outputs are shared and can outlive the session, so their back-references are cleared.
  for (const auto& output : outputs_) output->session_.reset();
}

bool CaptureSession::canSetSessionPreset(const std::string& preset) const {
  return CaptureSessionPreset::pictureSize(preset).has_value();
}

void CaptureSession::setSessionPreset(const std::string& preset) {
  if (!canSetSessionPreset(preset)) return;
  preset_ = preset;
  refreshFeeds();
}

// The dereference relies on preset_ always naming a known preset: it starts as kHigh, and
// setSessionPreset refuses names without a size.
cv::Size CaptureSession::pictureSize() const { return *CaptureSessionPreset::pictureSize(preset_); }

void CaptureSession::startRunning() {
  running_ = true;
  refreshFeeds();
}

bool CaptureSession::canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const {
  if (!input || contains(inputs_, input)) return false;
  return std::none_of(inputs_.begin(), inputs_.end(),
                      [&](const auto& other) { return other->mediaType() == input->mediaType(); });
}

void CaptureSession::addInput(const std::shared_ptr<CaptureDeviceInput>& input) {
  if (!canAddInput(input)) return;
  inputs_.push_back(input);
  // The feed must exist before refreshFeeds, which looks up every input with at() and would throw.
  // The raw pointer stays valid as a key because inputs_ keeps the input alive.
  feeds_[input.get()] = CaptureFeed::create(input->device());
  refreshFeeds();
}

bool CaptureSession::canAddOutput(const std::shared_ptr<CaptureOutput>& output) const {
  // Previews come in through addPreview instead. An output that still belongs to a session, this
  // one or another, must be removed there first.
  if (!output || output->kind() == CaptureOutput::Kind::Preview || output->session()) return false;
  return std::none_of(outputs_.begin(), outputs_.end(),
                      [&](const auto& other) { return other->kind() == output->kind(); });
}

void CaptureSession::addOutput(const std::shared_ptr<CaptureOutput>& output) {
  if (!canAddOutput(output)) return;
  outputs_.push_back(output);
  // Needs the session to be owned by a shared_ptr, which create ensures.
  output->session_ = weak_from_this();
  refreshFeeds();
}

void CaptureSession::removeOutput(const std::shared_ptr<CaptureOutput>& output) {
  if (!contains(outputs_, output)) return;
  outputs_.erase(std::remove(outputs_.begin(), outputs_.end(), output), outputs_.end());
  output->session_.reset();
  refreshFeeds();
}

void CaptureSession::addPreview(const std::shared_ptr<CaptureOutput>& preview) {
  previews_.push_back(preview);
  refreshFeeds();
}

// Drops previews whose view is gone, then replaces the consumer list of every feed. A session that
// is not running hands out empty lists, so its feeds have nobody to deliver to.
void CaptureSession::refreshFeeds() {
  previews_.erase(std::remove_if(previews_.begin(), previews_.end(),
                                 [](const auto& preview) { return preview.expired(); }),
                  previews_.end());
  for (const auto& input : inputs_) {
    std::vector<std::weak_ptr<CaptureOutput>> consumers;
    if (running_) {
      for (const auto& output : outputs_) {
        if (output->mediaType() == input->mediaType()) consumers.push_back(output);
      }
      // Previews show pictures only, so an audio input never receives them.
      if (input->mediaType() == MediaType::Video) {
        consumers.insert(consumers.end(), previews_.begin(), previews_.end());
      }
    }
    feeds_.at(input.get())->setConsumers(std::move(consumers), pictureSize());
  }
}

}  // namespace platform
