/*
 * Asks a V4L2 device which picture formats and sizes it offers, and picks one for a wanted
 * picture. Listing holds the device open for the length of the call, checks that the node captures
 * video, then walks the formats and the sizes of each until the driver refuses an index. Choosing
 * touches no device: it compares the modes of a given list by cost and passes over formats without
 * a rank.
 */
#include "backends/devices/CameraModes.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <tuple>

namespace devices {
namespace {

// The formats we read, best first: NV12 is the chain's own layout, I420 and YUYV cost a pass
// that reorders bytes, MJPEG a decoding.
std::optional<int> rankOf(std::uint32_t pixelFormat) {
  // The position is the rank, which breaks the last ties in chooseCameraMode: NV12 gives 0, MJPEG
  // 3.
  constexpr std::uint32_t kRead[] = {kCameraNv12, kCameraI420, kCameraYuyv, kCameraMjpeg};
  for (int rank = 0; rank < static_cast<int>(std::size(kRead)); ++rank) {
    if (kRead[rank] == pixelFormat) return rank;
  }
  return std::nullopt;
}

bool request(int device, unsigned long what, void* argument) {
  int answer = 0;
  do {
    // A signal can interrupt the call; without the retry an enumeration would end early and lose
    // modes.
    answer = ::ioctl(device, what, argument);
  } while (answer < 0 && errno == EINTR);
  return answer == 0;
}

class DeviceFile {
 public:
  explicit DeviceFile(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NONBLOCK)) {}
  ~DeviceFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  DeviceFile(const DeviceFile&) = delete;
  DeviceFile& operator=(const DeviceFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

bool capturesPictures(int device) {
  v4l2_capability capability{};
  if (!request(device, VIDIOC_QUERYCAP, &capability)) return false;
  // `capabilities` covers the whole physical device, `device_caps` this node alone, so a metadata
  // node beside a camera is turned away.
  const std::uint32_t caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) != 0
                                 ? capability.device_caps
                                 : capability.capabilities;
  return (caps & V4L2_CAP_VIDEO_CAPTURE) != 0;
}

void addSizesOf(int device, std::uint32_t pixelFormat, std::vector<CameraMode>& modes) {
  v4l2_frmsizeenum size{};
  size.pixel_format = pixelFormat;
  for (size.index = 0; request(device, VIDIOC_ENUM_FRAMESIZES, &size); ++size.index) {
    if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
      modes.push_back({pixelFormat, static_cast<int>(size.discrete.width),
                       static_cast<int>(size.discrete.height)});
    } else {
      modes.push_back({pixelFormat, static_cast<int>(size.stepwise.max_width),
                       static_cast<int>(size.stepwise.max_height)});
      // A stepwise or continuous range is a single entry, so no further index is asked for.
      return;
    }
  }
}

}  // namespace

std::optional<std::vector<CameraMode>> cameraModes(const std::string& path) {
  const DeviceFile device(path);
  if (device.fd() < 0 || !capturesPictures(device.fd())) return std::nullopt;
  std::vector<CameraMode> modes;
  v4l2_fmtdesc format{};
  format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  for (format.index = 0; request(device.fd(), VIDIOC_ENUM_FMT, &format); ++format.index) {
    addSizesOf(device.fd(), format.pixelformat, modes);
  }
  return modes;
}

std::optional<CameraMode> chooseCameraMode(const std::vector<CameraMode>& offered,
                                           cv::Size picture) {
  // Lower is better: modes that hold the picture first, the cheapest format among them, then
  // the smallest; among the others the largest.
  const auto costOf = [&](const CameraMode& mode, int rank) {
    const long area = static_cast<long>(mode.width) * mode.height;
    const bool holds = mode.width >= picture.width && mode.height >= picture.height;
    const bool yuv = mode.pixelFormat != kCameraMjpeg;
    // Compared left to right. For a 640x480 picture, YUYV at 1280x720 costs (0, 0, 921600, 2) and
    // beats MJPEG at 640x480 with (0, 1, 307200, 3); YUYV at 320x240 does not hold the picture and
    // costs (1, 0, -76800, 2).
    return holds ? std::tuple(0, yuv ? 0 : 1, area, rank) : std::tuple(1, 0, -area, rank);
  };
  std::optional<CameraMode> best;
  for (const CameraMode& mode : offered) {
    const std::optional<int> rank = rankOf(mode.pixelFormat);
    if (!rank || mode.width <= 0 || mode.height <= 0) continue;
    // `best` only takes modes that have a rank, so its own rank is there to read; on equal cost
    // the earlier mode stays.
    if (!best || costOf(mode, *rank) < costOf(*best, *rankOf(best->pixelFormat))) best = mode;
  }
  return best;
}

}  // namespace devices
