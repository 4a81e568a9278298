// The module the program loads when it first needs OpenCV's video or codec libraries: cameras
// through V4L2, movie files through FFmpeg, and the picture files our own decoders leave.
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include "platform/imaging/OpenCvFileIo.h"

namespace {

// Serves movie files and cameras alike. `open` is not part of the `VideoSource` interface:
// `openWith` calls it first and hands the object on as a source only once it has succeeded.
class CaptureSource : public platform::VideoSource {
 public:
  bool open(const std::string& source, int backend) { return capture_.open(source, backend); }
  bool read(cv::Mat& picture) override { return capture_.read(picture); }
  double framesPerSecond() override { return capture_.get(cv::CAP_PROP_FPS); }
  void rewind() override { capture_.set(cv::CAP_PROP_POS_FRAMES, 0); }

 private:
  cv::VideoCapture capture_;
};

// The backend is named rather than left for OpenCV to pick. A failed open gives null, so a source
// that is returned has been opened.
std::unique_ptr<platform::VideoSource> openWith(const std::string& source, int backend) {
  auto opened = std::make_unique<CaptureSource>();
  if (!opened->open(source, backend)) return nullptr;
  return opened;
}

class WriterSink : public platform::VideoSink {
 public:
  bool open(const std::string& path, int fourcc, double framesPerSecond, cv::Size size) {
    return writer_.open(path, cv::CAP_FFMPEG, fourcc, framesPerSecond, size);
  }
  void write(const cv::Mat& bgr) override { writer_.write(bgr); }

 private:
  cv::VideoWriter writer_;
};

// The functions are matched to the table's fields by position, so their order must follow
// `OpenCvFileIo`.
const platform::OpenCvFileIo kFileIo{
    [](const std::string& path) { return openWith(path, cv::CAP_FFMPEG); },
    [](const std::string& device) { return openWith(device, cv::CAP_V4L2); },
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
