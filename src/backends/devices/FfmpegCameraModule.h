#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace devices {

// A picture format and size a V4L2 camera offers (`pixelFormat`: its four-character code,
// first character in the lowest byte, as V4L2 spells them).
struct CameraMode {
  std::uint32_t pixelFormat;
  int width;
  int height;
  bool operator==(const CameraMode&) const = default;
};

constexpr std::uint32_t v4l2Code(const char (&code)[5]) {
  return static_cast<std::uint32_t>(code[0]) | static_cast<std::uint32_t>(code[1]) << 8 |
         static_cast<std::uint32_t>(code[2]) << 16 | static_cast<std::uint32_t>(code[3]) << 24;
}
inline constexpr std::uint32_t kCameraNv12 = v4l2Code("NV12");
inline constexpr std::uint32_t kCameraI420 = v4l2Code("YU12");
inline constexpr std::uint32_t kCameraYuyv = v4l2Code("YUYV");
inline constexpr std::uint32_t kCameraMjpeg = v4l2Code("MJPG");

// How a picture is laid down in memory.
enum class PictureLayout {
  Nv12VideoRange,  // luma plane, then interleaved CbCr at half resolution; luma 16..235
  Nv12FullRange,   // the same with luma 0..255
  Bgra,            // one packed plane, 4 bytes a pixel
  Bgr,             // one packed plane, 3 bytes a pixel
};

// Memory its owner hands over to be drawn into: one plane for the packed layouts, two for NV12.
struct PictureTarget {
  PictureLayout layout;
  int width;
  int height;
  std::array<std::uint8_t*, 2> planes;
  std::array<int, 2> bytesPerRow;
};

// Pictures decoded one after another from a movie file or a camera, kept in the source's own
// YUV (or whatever the decoder makes) until one is drawn.
class DecodedVideo {
 public:
  virtual ~DecodedVideo() = default;
  // Decodes the next picture: false at the end of a file, or when a camera stops. A damaged
  // packet is passed over, as players do.
  virtual bool next() = 0;
  // The last picture decoded, scaled to cover the target and cut to it around its centre, in
  // one pass. False when there is none yet or it cannot be converted.
  virtual bool draw(const PictureTarget& target) = 0;
  // Pictures a second, as the source tells; 0 when it does not.
  virtual double framesPerSecond() const = 0;
  // Back to a file's first picture.
  virtual void rewind() = 0;
};

// What the camera module offers; each answers nothing, with the reason in `error`, when the file
// or the device cannot be opened.
struct FfmpegCameraFunctions {
  std::unique_ptr<DecodedVideo> (*openMovieFile)(const std::string& path, std::string* error);
  // A V4L2 device, asked for `mode`; in the mode it is in for a mode of a format we do not read.
  std::unique_ptr<DecodedVideo> (*openCamera)(const std::string& device, const CameraMode& mode,
                                              std::string* error);
};

// The name of the module's one exported function, which answers its FfmpegCameraFunctions.
inline constexpr const char* kFfmpegCameraEntry = "umbrascope_ffmpeg_camera";

// FFmpeg's demuxers and decoders, and its devices for V4L2 cameras (which bring some eighty
// libraries more than a movie does), in a module opened on the first call; nothing when it
// cannot be, with the reason in `problem`.
[[nodiscard]] const FfmpegCameraFunctions* ffmpegCameraModule(std::string* problem);

}  // namespace devices
