/*
 * Hands sound decoding and resampling on to the FFmpeg module's function table, so the code here
 * needs no FFmpeg library itself.
 */
#include "backends/video/SoundDecoding.h"

#include "backends/video/FfmpegModule.h"

namespace video {

std::optional<std::vector<float>> decodeSoundFile(const std::filesystem::path& file, int sampleRate,
                                                  std::string* error) {
  std::string problem;
  const FfmpegFunctions* ffmpeg = ffmpegModule(&problem);
  if (!ffmpeg) {
    if (error) *error = problem;
    return std::nullopt;
  }
  return ffmpeg->decodeSoundFile(file, sampleRate, error);
}

std::vector<float> monoSamples(const platform::WavData& sound, int sampleRate) {
  const FfmpegFunctions* ffmpeg = ffmpegModule(nullptr);
  // Without the module the result is empty, which SoundMix plays as silence; no reason is passed
  // on.
  if (!ffmpeg) return {};
  return ffmpeg->resampleMono(sound.monoInt16(), sound.sampleRate, sampleRate);
}

}  // namespace video
