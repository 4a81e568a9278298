#pragma once

#include <cstdint>
#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

namespace platform {

// OpenCV's file input and output: movie files written, the picture files our own decoders
// leave. They live in a module loaded the first time one is used, because OpenCV's video and
// codec libraries bring over a hundred more libraries (GDAL, DICOM, ...) whose loading would
// otherwise take most of every start of the program.

// A movie file being written.
class VideoSink {
 public:
  virtual ~VideoSink() = default;
  virtual void write(const cv::Mat& bgr) = 0;
};

// What the module offers: a movie file is nothing when it cannot be written.
struct OpenCvFileIo {
  // Written by FFmpeg with the codec `fourcc` ("mp4v", "MJPG").
  std::unique_ptr<VideoSink> (*createMovieFile)(const std::string& path, int fourcc,
                                                double framesPerSecond, cv::Size size);
  // cv::imdecode, throwing as it does.
  cv::Mat (*decodePicture)(const std::vector<std::uint8_t>& bytes, int flags);
};

// The name of the module's one exported function, which answers its OpenCvFileIo.
inline constexpr const char* kOpenCvFileIoEntry = "umbrascope_opencv_file_io";

// The module, loaded on the first call; nothing when it cannot be, with the reason in `problem`.
[[nodiscard]] const OpenCvFileIo* openCvFileIo(std::string* problem = nullptr);

// A four-character codec code as OpenCV and FFmpeg spell it.
constexpr int fourCharacterCode(const char (&code)[5]) {
  return code[0] | (code[1] << 8) | (code[2] << 16) | (code[3] << 24);
}

}  // namespace platform
