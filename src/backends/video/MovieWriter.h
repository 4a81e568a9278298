#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "backends/video/YuvPicture.h"

namespace video {

struct MovieFormat {
  int width = 640;
  int height = 1136;
  int framesPerSecond = 30;
  int sampleRate = 48000;
  // A live session's movie: the encoder holds no frames back to plan ahead, for less memory
  // and delay, at some cost in speed.
  bool live = false;

  // 4:2:0 pictures have even sides: the movie's are the size's, an odd side one pixel shorter.
  int pictureWidth() const { return width & ~1; }
  int pictureHeight() const { return height & ~1; }
};

// Encodes a movie with FFmpeg's libraries: H.264 and AAC in an MP4 file, or, for a name
// ending in .webp, an animated WebP picture without sound (a small preview). The MP4 is
// written in fragments, so what was written before a failure (a full disk, a kill) plays.
// The same pictures and sound give the same bytes. One thread may add pictures while another
// adds sound; it is finished once both are done. FFmpeg's libraries live in a module of their
// own, opened with the first movie or sound file.
class MovieWriter {
 public:
  // A writer of a new file at `file`, or nothing with the reason (no encoder, a folder that
  // cannot be written, no FFmpeg module).
  [[nodiscard]] static std::unique_ptr<MovieWriter> open(const std::filesystem::path& file,
                                                         const MovieFormat& format,
                                                         std::string* error);
  virtual ~MovieWriter() = default;
  MovieWriter(const MovieWriter&) = delete;
  MovieWriter& operator=(const MovieWriter&) = delete;

  virtual bool hasSound() const = 0;
  // The picture shown from frame `index` (counted from the movie's start, 1/framesPerSecond
  // apart) on, of the movie's picture size (an empty one is left out). Indices rise; a missing
  // one keeps the previous picture on screen. False with the reason on a failure; the writer
  // then takes nothing more but can still be finished.
  [[nodiscard]] virtual bool addPicture(const YuvPicture& picture, std::int64_t index,
                                        std::string* error) = 0;
  // Mono samples at the movie's rate, following the previous ones (ignored without sound).
  [[nodiscard]] virtual bool addSound(const float* samples, std::size_t count,
                                      std::string* error) = 0;
  // Writes what waits in the encoders and ends the file.
  [[nodiscard]] virtual bool finish(std::string* error) = 0;

 protected:
  MovieWriter() = default;
};

}  // namespace video
