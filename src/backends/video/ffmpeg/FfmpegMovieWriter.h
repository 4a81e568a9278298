/*
 * Declares a movie writer that takes pictures and sound samples through the `MovieWriter`
 * interface and keeps its encoding state behind a pointer, so that including it pulls in no FFmpeg
 * header.
 */
#pragma once

#include "backends/video/MovieWriter.h"

namespace video {

// The movie writer over FFmpeg's libraries, in the FFmpeg module.
class FfmpegMovieWriter final : public MovieWriter {
 public:
  [[nodiscard]] static std::unique_ptr<MovieWriter> open(const std::filesystem::path& file,
                                                         const MovieFormat& format,
                                                         std::string* error);
  // Defined out of line because `std::unique_ptr<Encoding>` can destroy its object only where
  // `Encoding` is a complete type.
  ~FfmpegMovieWriter() override;

  bool hasSound() const override;
  [[nodiscard]] bool addPicture(const YuvPicture& picture, std::int64_t index,
                                std::string* error) override;
  [[nodiscard]] bool addSound(const float* samples, std::size_t count, std::string* error) override;
  [[nodiscard]] bool finish(std::string* error) override;

 private:
  struct Encoding;
  explicit FfmpegMovieWriter(std::unique_ptr<Encoding> encoding);
  std::unique_ptr<Encoding> encoding_;
};

}  // namespace video
