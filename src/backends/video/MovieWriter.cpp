/*
 * Gets the FFmpeg module and lets it create the writer. If the module is unavailable, the reason
 * is reported with the file's name, unless the caller passed no place for it.
 */
#include "backends/video/MovieWriter.h"

#include "backends/video/FfmpegModule.h"

namespace video {

std::unique_ptr<MovieWriter> MovieWriter::open(const std::filesystem::path& file,
                                               const MovieFormat& format, std::string* error) {
  std::string problem;
  const FfmpegFunctions* ffmpeg = ffmpegModule(&problem);
  if (!ffmpeg) {
    if (error) *error = "cannot write " + file.string() + ": " + problem;
    return nullptr;
  }
  return ffmpeg->openMovie(file, format, error);
}

}  // namespace video
