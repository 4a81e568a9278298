#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/system/Problem.h"

namespace platform {

enum class MediaType { Video, Audio };

// A device stopped delivering (unplugged camera, unreadable file); `what()` says why.
class CaptureDeviceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A camera or a microphone. The session polls a device on a queue of its own every
// deliveryInterval() seconds of clock time while something consumes its samples, so devices
// run the same on real and on virtual time. Backends provide the devices; the app only ever
// asks for the default one of a media type.
class CaptureDevice {
 public:
  virtual ~CaptureDevice() = default;

  virtual MediaType mediaType() const = 0;
  virtual std::string localizedName() const = 0;
  // Makes the device ready for an input, or answers why it cannot be used.
  virtual Problem open() { return Problem::none(); }
  // Seconds of clock time between two polls.
  virtual double deliveryInterval() const = 0;
  // The first consumer arrived / the last one left. Called on the main thread.
  virtual void beginDelivery() {}
  virtual void endDelivery() {}
  // False while the device is gone (a microphone whose sound server went away); it may come
  // back.
  virtual bool isConnected() const { return true; }

  // The device the installed platform offers for the media type, or nullptr when there is none
  // (a machine without a microphone, say).
  static std::shared_ptr<CaptureDevice> defaultDevice(MediaType type);
};

}  // namespace platform
