#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/video/MovieWriter.h"

namespace video {

// What the FFmpeg module offers: FFmpeg's libraries bring some ninety more, which the program
// loads only when it first writes a movie or decodes a sound file for one.
struct FfmpegFunctions {
  std::unique_ptr<MovieWriter> (*openMovie)(const std::filesystem::path& file,
                                            const MovieFormat& format, std::string* error);
  std::optional<std::vector<float>> (*decodeSoundFile)(const std::filesystem::path& file,
                                                       int sampleRate, std::string* error);
  std::vector<float> (*resampleMono)(const std::vector<std::int16_t>& mono, int rate,
                                     int sampleRate);
};

// The name of the module's one exported function, which answers its FfmpegFunctions.
inline constexpr const char* kFfmpegEntry = "umbrascope_ffmpeg";

// The module, opened on the first call; nothing when it cannot be, with the reason in `problem`.
[[nodiscard]] const FfmpegFunctions* ffmpegModule(std::string* problem);

}  // namespace video
