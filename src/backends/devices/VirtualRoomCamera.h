#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <opencv2/core.hpp>
#include <optional>
#include <string>

#include "backends/devices/PanoramaView.h"
#include "platform/capture/CaptureVideoDevice.h"
#include "platform/sensors/DevicePose.h"

namespace devices {

// The camera of a machine that has none: it looks into a panorama of a dim room (a full
// sphere, equirectangular) from the device pose of the platform installed when a frame is
// taken (the camera is made before its platform is), so that turning the device turns the view
// and tilting it (gravity z) raises or lowers it. A little sensor noise keeps the picture alive
// when the device is still. It renders the bi-planar YCbCr formats itself, from a copy of the
// room in that format, which costs a fraction of a BGR picture converted, and only when the app
// reads a frame: a headless run reads just the frames it takes pictures of.
class VirtualRoomCamera : public platform::CaptureVideoDevice {
 public:
  // The committed room panorama of the resource folder.
  static std::filesystem::path defaultPanorama();

  // Seen from `seenFrom`, or from the installed platform's device pose when none is given.
  explicit VirtualRoomCamera(std::filesystem::path panorama,
                             std::shared_ptr<platform::DevicePose> seenFrom = nullptr);

  std::string localizedName() const override { return "Virtual room camera"; }
  // Loads the panorama; says so when it cannot.
  platform::Problem open() override;
  cv::Mat captureFrame(cv::Size size) override;
  std::shared_ptr<platform::CapturePixelBuffer> capturePixelBuffer(
      cv::Size size, std::uint32_t pixelFormat) override;

  // The noiseless view of the room for a pose.
  cv::Mat render(cv::Size size, const platform::DevicePose::Pose& pose);

 private:
  // A few fixed patterns of sensor noise, taken in turn, each as what it adds and what it takes
  // away (8 bits each) so that the noise costs two saturating passes.
  class SensorNoise {
   public:
    static constexpr std::size_t kPatterns = 4;
    // The pattern the next frame takes.
    std::size_t nextPattern() { return next_++ % patterns_.size(); }
    void addTo(cv::Mat& picture, std::size_t pattern);

   private:
    struct Pattern {
      cv::Mat brighter;
      cv::Mat darker;
    };
    std::array<Pattern, kPatterns> patterns_;
    std::size_t next_ = 0;
  };

  // Names the frames of a still device (CapturePixelBuffer::contentKey): the same view of the
  // room with the same noise pattern is the same picture. A view's first frame goes unnamed, so
  // the frames of a turning device, none of which come back, all do.
  class StillViews {
   public:
    struct View {
      double heading, pitch;
      cv::Size size;
      std::uint32_t pixelFormat;
      bool operator==(const View&) const = default;
    };
    std::uint64_t keyOf(const View& view, std::size_t noisePattern);

   private:
    std::optional<View> last_;
    std::uint64_t serial_ = 0;
  };

  // The room in a bi-planar format, converted once, and the views of its two planes.
  struct PlanarRoom {
    std::shared_ptr<platform::CapturePixelBuffer> panorama;
    PanoramaView luma;
    PanoramaView chroma;
  };
  // What draws the bi-planar frames, shared with the frames still to be drawn, which may be
  // read on any thread and after the camera has gone.
  struct PlanarFrames {
    // One frame drawn at a time: the views keep their tables and last view from frame to frame.
    std::mutex mutex;
    std::map<std::uint32_t, PlanarRoom> rooms;  // guarded by mutex
    SensorNoise noise;                          // its patterns guarded by mutex
  };

  const cv::Mat& loadedPanorama() const;
  platform::DevicePose::Pose seenPose() const;
  PanoramaView& colourView();
  PlanarRoom& planarRoom(std::uint32_t pixelFormat);
  // A buffer for the next frame: a spare one given back by the app when there is one.
  std::shared_ptr<platform::CapturePixelBuffer> frameBuffer(cv::Size size,
                                                            std::uint32_t pixelFormat);

  std::filesystem::path path_;
  std::shared_ptr<platform::DevicePose> seenFrom_;
  cv::Mat panorama_;
  std::optional<PanoramaView> colourView_;
  std::shared_ptr<PlanarFrames> planarFrames_ = std::make_shared<PlanarFrames>();
  // A frame's buffer comes back here when the app lets the frame go (on whatever thread): a
  // fresh one every 1/30 s would cost the system a new, zeroed mapping of its pages each time.
  struct Spare {
    std::mutex mutex;
    std::shared_ptr<platform::CapturePixelBuffer> buffer;  // guarded by mutex
  };
  std::shared_ptr<Spare> spare_ = std::make_shared<Spare>();
  SensorNoise colourNoise_;
  StillViews stillViews_;
};

}  // namespace devices
