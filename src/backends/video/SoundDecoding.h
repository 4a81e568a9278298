#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/WavFile.h"

namespace video {

// A sound file FFmpeg reads (the MP3 melody) as mono samples in [-1, 1] at `sampleRate`, or
// nothing with the reason.
[[nodiscard]] std::optional<std::vector<float>> decodeSoundFile(const std::filesystem::path& file,
                                                                int sampleRate, std::string* error);

// A WAV sound (speech) as mono samples in [-1, 1] at `sampleRate`.
std::vector<float> monoSamples(const platform::WavData& sound, int sampleRate);

}  // namespace video
