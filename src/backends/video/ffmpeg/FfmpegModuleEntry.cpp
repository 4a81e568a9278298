// The FFmpeg module's entry: the program opens it when it first writes a movie or decodes a
// sound file for one.
#include "backends/video/FfmpegModule.h"
#include "backends/video/ffmpeg/FfmpegMovieWriter.h"
#include "backends/video/ffmpeg/FfmpegSoundDecoding.h"

namespace {

const video::FfmpegFunctions kFunctions{
    video::FfmpegMovieWriter::open, video::ffmpeg::decodeSoundFile, video::ffmpeg::resampleMono};

}  // namespace

extern "C" __attribute__((visibility("default"))) const void* umbrascope_ffmpeg() {
  return &kFunctions;
}
