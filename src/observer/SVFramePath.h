#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "ghost/SVGhost.h"
#include "ghost/SVGhostList.h"
#include "observer/SVFramePicture.h"
#include "observer/SVOrientationHistory.h"
#include "platform/capture/CaptureSampleBuffer.h"
#include "platform/imaging/Image.h"

// The observer's camera frames, from the sample buffer to the picture to show: the living
// ghosts are placed from the orientation history, those in view go into the frame's picture,
// and the one drawn is what the observer sees. It touches no view: its owner posts the results
// to the main thread between the steps of a Frame.
//
// Lock order, outermost first: the capture admission lock (_captureMutex), then the population
// lock (the ghost list's), then the orientation lock (SVOrientationHistory's ArrayLock). A frame
// holds the first for its whole run, the second while it walks the ghosts, and the third only
// inside each ghost's placement.
class SVFramePath {
 public:
  // What a frame sees: the ghost drawn into it (the last one in the list when several are in
  // view), or nothing, and whether that differs from what the previous frame saw.
  struct Sight {
    std::shared_ptr<SVGhost> ghost;
    bool changed = false;
  };

  // One admitted frame. Its steps run in order: begin, look, finish, displayed. The next frame
  // is admitted once this one is gone.
  class Frame {
   public:
    // Starts the frame's timing and keeps the buffer's pixels for its picture. False when the
    // buffer carries no picture: the frame ends there.
    bool begin(const platform::CaptureSampleBuffer& sampleBuffer);
    // Places every living ghost and keeps those in view for the picture, under the population
    // lock; the answer becomes the seen ghost. `whileLocked` gets it before the lock is
    // released, so that what it does is ordered with the population's changes.
    Sight look(SVGhostList& ghosts, const SVOrientationHistory& orientation,
               const std::function<void(const Sight&)>& whileLocked = {});
    // The picture to show (grey and bloom, made when first looked at), which later frames
    // never change. Records the time from begin to here as the frame's processing time.
    std::shared_ptr<const SVFramePicture> finish();
    // Records the time since finish as the frame's display time: call it once the picture is
    // on screen.
    void displayed();

   private:
    friend class SVFramePath;
    Frame(SVFramePath& path, std::unique_lock<std::mutex> admitted)
        : path_(&path), admitted_(std::move(admitted)) {}

    SVFramePath* path_;
    std::unique_lock<std::mutex> admitted_;
    std::shared_ptr<platform::CapturePixelBuffer> pixels_;
    std::vector<platform::Image> ghosts_;
    double started_ = 0;
    double composited_ = 0;
  };

  // Admits a frame into the path, or answers nothing when another frame holds it: a camera
  // frame that finds the path busy is dropped rather than queued.
  std::optional<Frame> admit();

  // The ghost the latest frame saw, or nothing; read from any thread.
  std::shared_ptr<SVGhost> ghostInfo() const { return _ghostInfo.load(); }

 private:
  std::mutex _captureMutex;  // admits one frame at a time: guards the frame's steps
  // The picture steps' buffers, kept warm from picture to picture.
  std::shared_ptr<SVFramePicture::Steps> steps_ = std::make_shared<SVFramePicture::Steps>();
  // The ghost of the latest composited frame: written by the frame path, read anywhere.
  std::atomic<std::shared_ptr<SVGhost>> _ghostInfo;
};
