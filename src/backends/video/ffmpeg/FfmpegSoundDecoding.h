#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Sound through FFmpeg's libraries, in the FFmpeg module.
namespace video::ffmpeg {

// A sound file as mono samples in [-1, 1] at `sampleRate`, or nothing with the reason.
[[nodiscard]] std::optional<std::vector<float>> decodeSoundFile(const std::filesystem::path& file,
                                                                int sampleRate, std::string* error);

// Mono 16-bit samples at `rate` as samples in [-1, 1] at `sampleRate`; nothing when they
// cannot be converted.
std::vector<float> resampleMono(const std::vector<std::int16_t>& mono, int rate, int sampleRate);

}  // namespace video::ffmpeg
