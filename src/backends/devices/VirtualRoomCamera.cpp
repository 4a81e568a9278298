/*
 * Draws camera frames by sampling a room panorama at the heading and pitch of a device pose.
 * open() has to load the panorama before frames can be drawn. captureFrame() renders a BGR picture
 * at once, while capturePixelBuffer() fixes the pose and noise pattern but leaves the drawing to
 * the first lock of the buffer. That late drawing uses state held jointly by the camera and its
 * frames, so a frame can still be drawn after the camera has gone.
 */
#include "backends/devices/VirtualRoomCamera.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <opencv2/imgcodecs.hpp>

#include "platform/imaging/ImageDecoding.h"
#include "platform/system/Bundle.h"

namespace devices {
namespace {

constexpr double kNoiseSigma = 2.0;

// Gravity z is the sine of the pitch: 0 looks level and 0.5 gives about 0.52 radians, or 30
// degrees. The clamp keeps a z slightly beyond 1 from turning asin into NaN.
double pitchOf(const platform::DevicePose::Pose& pose) {
  return std::asin(std::clamp(pose.gravity.z, -1.0, 1.0));
}

bool isEven(cv::Size size) { return size.width % 2 == 0 && size.height % 2 == 0; }

}  // namespace

std::filesystem::path VirtualRoomCamera::defaultPanorama() {
  return platform::Bundle::main().resourcePath() / "room" / "panorama.png";
}

VirtualRoomCamera::VirtualRoomCamera(std::filesystem::path panorama,
                                     std::shared_ptr<platform::DevicePose> seenFrom)
    : path_(std::move(panorama)), seenFrom_(std::move(seenFrom)) {}

platform::DevicePose::Pose VirtualRoomCamera::seenPose() const {
  return seenFrom_ ? seenFrom_->pose() : platform::DevicePose::current()->pose();
}

platform::Problem VirtualRoomCamera::open() {
  // A second open() keeps the loaded panorama, on which the views may already be built.
  if (!panorama_.empty()) return platform::Problem::none();
  platform::DecodedImage decoded =
      platform::readImageFile(path_, {platform::ImageFormat::Png}, cv::IMREAD_COLOR);
  if (!decoded.error.empty()) {
    return platform::Problem("cannot read the room panorama " + decoded.error);
  }
  panorama_ = std::move(decoded.pixels);
  return platform::Problem::none();
}

const cv::Mat& VirtualRoomCamera::loadedPanorama() const {
  if (panorama_.empty()) throw platform::CaptureDeviceError("the room panorama is not loaded");
  return panorama_;
}

PanoramaView& VirtualRoomCamera::colourView() {
  if (!colourView_) colourView_.emplace(loadedPanorama());
  return *colourView_;
}

cv::Mat VirtualRoomCamera::captureFrame(cv::Size size) {
  cv::Mat picture = render(size, seenPose());
  colourNoise_.addTo(picture, colourNoise_.nextPattern());
  return picture;
}

cv::Mat VirtualRoomCamera::render(cv::Size size, const platform::DevicePose::Pose& pose) {
  cv::Mat picture;
  colourView().render(size, pose.heading, pitchOf(pose), picture);
  return picture;
}

std::shared_ptr<platform::CapturePixelBuffer> VirtualRoomCamera::capturePixelBuffer(
    cv::Size size, std::uint32_t pixelFormat) {
  // The order matters: an unsupported format or an odd size gives null even before open(), while a
  // supported request throws until the panorama is loaded. Sides must be even because each chroma
  // sample covers 2 x 2 pixels.
  if (!platform::CapturePixelBuffer::isBiPlanarFormat(pixelFormat) || !isEven(size) ||
      !isEven(loadedPanorama().size())) {
    return nullptr;
  }
  // The reference outlives this call in the drawing function: a std::map does not move its entries
  // when others are added, and the captured planarFrames_ keeps the map alive.
  PlanarRoom& room = planarRoom(pixelFormat);
  const platform::DevicePose::Pose pose = seenPose();
  const StillViews::View view{pose.heading, pitchOf(pose), size, pixelFormat};
  // Taken at capture, so the patterns run 0, 1, 2, 3, 0 in capture order even if some frames are
  // drawn late or not at all.
  const std::size_t noise = planarFrames_->noise.nextPattern();
  auto buffer = frameBuffer(size, pixelFormat);
  // The pose and the noise are the capture's, whenever the frame is drawn.
  buffer->drawOnFirstLock(
      [frames = planarFrames_, &room, view, noise](platform::CapturePixelBuffer& frame) {
        std::lock_guard lock(frames->mutex);
        cv::Mat luma = frame.planeMat(0), chroma = frame.planeMat(1);
        room.luma.render(view.size, view.heading, view.pitch, luma);
        room.chroma.render(view.size, view.heading, view.pitch, chroma);
        // Sensor noise is mostly in the brightness; the colour of a dim room hardly moves.
        frames->noise.addTo(luma, noise);
      },
      stillViews_.keyOf(view, noise));
  return buffer;
}

std::uint64_t VirtualRoomCamera::StillViews::keyOf(const View& view, std::size_t noisePattern) {
  // Serials are the process's, so that the keys of two cameras never meet.
  static std::atomic<std::uint64_t> serials{0};
  // An empty last_ differs from any view, so the very first frame also gets a new serial and key
  // 0.
  if (view != last_) {
    last_ = view;
    serial_ = ++serials;
    return 0;
  }
  // Each serial owns four keys: serial 5 with pattern 2 gives 5 * 4 + 2 + 1 = 23, within 21 to 24,
  // and serial 6 starts at 25.
  return serial_ * SensorNoise::kPatterns + noisePattern + 1;
}

std::shared_ptr<platform::CapturePixelBuffer> VirtualRoomCamera::frameBuffer(
    cv::Size size, std::uint32_t pixelFormat) {
  std::shared_ptr<platform::CapturePixelBuffer> buffer;
  {
    std::lock_guard lock(spare_->mutex);
    // Moving the spare out under the lock leaves the slot empty, so no two frames get the same
    // buffer.
    buffer = std::move(spare_->buffer);
  }
  // Every pixel is drawn anew, so a spare of the same kind serves as it is.
  if (!buffer || buffer->pixelFormatType() != pixelFormat || buffer->width() != size.width ||
      buffer->height() != size.height)
    buffer = platform::CapturePixelBuffer::create(pixelFormat, size);
  // Read before the move below, since function arguments are evaluated in no fixed order and get()
  // could otherwise see an emptied pointer.
  platform::CapturePixelBuffer* frame = buffer.get();
  return std::shared_ptr<platform::CapturePixelBuffer>(
      frame, [kept = std::move(buffer),
              spare = std::weak_ptr(spare_)](platform::CapturePixelBuffer*) mutable {
        // Runs when the last user lets the frame go. There is one slot, so a returning buffer
        // replaces a spare already there; once the camera has gone, the buffer is released with
        // this deleter instead.
        if (const auto home = spare.lock()) {
          std::lock_guard lock(home->mutex);
          home->buffer = std::move(kept);
        }
      });
}

VirtualRoomCamera::PlanarRoom& VirtualRoomCamera::planarRoom(std::uint32_t pixelFormat) {
  std::lock_guard lock(planarFrames_->mutex);
  auto& rooms = planarFrames_->rooms;
  auto found = rooms.find(pixelFormat);
  if (found == rooms.end()) {
    auto panorama = platform::CapturePixelBuffer::fromBgr(panorama_, pixelFormat);
    // The chroma view is told that its samples are two pixels apart. The converted panorama moves
    // into the PlanarRoom along with the views of its planes, so that the pixels last as long as
    // they do.
    PanoramaView luma(panorama->planeMat(0)), chroma(panorama->planeMat(1), 2);
    found = rooms
                .emplace(pixelFormat,
                         PlanarRoom{std::move(panorama), std::move(luma), std::move(chroma)})
                .first;
  }
  return found->second;
}

void VirtualRoomCamera::SensorNoise::addTo(cv::Mat& picture, std::size_t pattern) {
  // The four patterns are made together, so checking the first is enough; a change of size or type
  // remakes them all.
  if (patterns_[0].brighter.size() != picture.size() ||
      patterns_[0].brighter.type() != picture.type()) {
    // A fixed seed, and never the C library generator, whose draws the app's behaviour counts.
    cv::RNG rng(0x5eed);
    cv::Mat noise(picture.size(), CV_MAKETYPE(CV_16S, picture.channels()));
    for (Pattern& each : patterns_) {
      rng.fill(noise, cv::RNG::NORMAL, 0, kNoiseSigma);
      // Conversion to 8 bits saturates negatives to 0: a noise of -3 becomes brighter 0 and darker
      // 3, and +3 becomes brighter 3 and darker 0.
      noise.convertTo(each.brighter, CV_8U);
      cv::Mat(-noise).convertTo(each.darker, CV_8U);
    }
  }
  // Each pixel has either a brightening or a darkening part, so the two saturating steps are
  // the same as one signed addition, on 8 bits throughout.
  const Pattern& taken = patterns_[pattern];
  cv::add(picture, taken.brighter, picture);
  cv::subtract(picture, taken.darker, picture);
}

}  // namespace devices
