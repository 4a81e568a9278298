#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/FileWriting.h"

namespace platform {

// The sound of one RIFF/WAVE file: its format and its sample frames exactly as stored
// (little-endian, channels interleaved).
struct WavData {
  int sampleRate = 0;
  int channels = 0;
  int bitsPerSample = 0;  // 8, 16, 24 or 32
  bool isFloat = false;   // 32-bit IEEE float rather than integer PCM
  std::vector<std::uint8_t> data;

  int bytesPerFrame() const { return channels * (bitsPerSample / 8); }
  std::size_t frameCount() const;
  double duration() const;
  // Every sample at 16-bit scale, channels still interleaved. 8-bit samples are unsigned in a
  // file and are centred on zero; wider ones keep their top 16 bits; floats are clamped to
  // [-1, 1] first.
  std::vector<std::int16_t> samplesInt16() const;
  // One sample per frame: the channels averaged.
  std::vector<std::int16_t> monoInt16() const;
};

// The largest file readWav accepts. A header can claim anything; only the bytes the file
// really holds, up to this bound, are ever read.
inline constexpr std::uintmax_t kMaxWavFileBytes = std::uintmax_t{512} * 1024 * 1024;

// Reads a whole WAV file: integer PCM of 8, 16, 24 or 32 bits or 32-bit float (also in the
// extensible format), any number of channels. Anything else, or a file that cannot be read,
// answers nothing and says why in `error`. A data chunk that claims more than the file holds
// (as writers that never finished leave it) is cut to the whole frames present.
[[nodiscard]] std::optional<WavData> readWav(const std::filesystem::path& path, std::string* error);
// The same from bytes already in memory.
[[nodiscard]] std::optional<WavData> parseWav(const std::uint8_t* bytes, std::size_t size,
                                              std::string* error);

// A 16-bit PCM WAV file of interleaved samples, as bytes.
std::vector<std::uint8_t> encodeWav16(int sampleRate, int channels,
                                      const std::vector<std::int16_t>& samples);
// Writes it atomically (a temporary file, then a rename). False, with `error`, when it could not
// (and `nameTaken` set when `existing` keeps a file already there).
[[nodiscard]] bool writeWav16(const std::filesystem::path& path, int sampleRate, int channels,
                              const std::vector<std::int16_t>& samples, std::string* error,
                              ExistingFile existing = ExistingFile::Replace,
                              bool* nameTaken = nullptr);

}  // namespace platform
