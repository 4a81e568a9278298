// The module the program loads when it first needs OpenCV's video or codec libraries: movie
// files written through FFmpeg, and the picture files our own decoders leave.
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include "platform/imaging/OpenCvFileIo.h"

namespace {

class WriterSink : public platform::VideoSink {
 public:
  bool open(const std::string& path, int fourcc, double framesPerSecond, cv::Size size) {
    return writer_.open(path, cv::CAP_FFMPEG, fourcc, framesPerSecond, size);
  }
  void write(const cv::Mat& bgr) override { writer_.write(bgr); }

 private:
  cv::VideoWriter writer_;
};

const platform::OpenCvFileIo kFileIo{
    [](const std::string& path, int fourcc, double framesPerSecond,
       cv::Size size) -> std::unique_ptr<platform::VideoSink> {
      // The lambda spells out its return type because its two returns, `nullptr` and a
      // `WriterSink` pointer, would not deduce to one type.
      auto sink = std::make_unique<WriterSink>();
      if (!sink->open(path, fourcc, framesPerSecond, size)) return nullptr;
      return sink;
    },
    [](const std::vector<std::uint8_t>& bytes, int flags) { return cv::imdecode(bytes, flags); },
};

}  // namespace

// C linkage keeps the symbol name unmangled, so it can be looked up by that plain name. The result
// is untyped and must be cast back to `const platform::OpenCvFileIo*`; the table is static and
// lives as long as the module stays loaded.
extern "C" __attribute__((visibility("default"))) const void* umbrascope_opencv_file_io() {
  return &kFileIo;
}
