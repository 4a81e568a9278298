// The camera module's entry: the program opens it when it first opens a camera or a movie file
// played as one.
#include "backends/devices/FfmpegCameraModule.h"
#include "backends/devices/ffmpeg/FfmpegVideoInput.h"

namespace {

const devices::FfmpegCameraFunctions kFunctions{devices::ffmpeg::FfmpegVideoInput::openMovieFile,
                                                devices::ffmpeg::FfmpegVideoInput::openCamera};

}  // namespace

extern "C" __attribute__((visibility("default"))) const void* umbrascope_ffmpeg_camera() {
  return &kFunctions;
}
