#pragma once

#include <cstdint>

namespace platform {

// Format identifiers of audio stream descriptions (four-character codes).
inline constexpr std::uint32_t kAudioFormatLinearPCM = 0x6C70636D;  // 'lpcm'
inline constexpr std::uint32_t kAudioFormatMPEG4AAC = 0x61616320;   // 'aac '

// Bits of mFormatFlags.
inline constexpr std::uint32_t kAudioFormatFlagIsFloat = 1u << 0;
inline constexpr std::uint32_t kAudioFormatFlagIsSignedInteger = 1u << 2;
inline constexpr std::uint32_t kAudioFormatFlagIsPacked = 1u << 3;

// How the bytes of an audio buffer are laid out. The field names are the ones audio code
// everywhere spells this record with, so that checks on it read the same.
struct AudioStreamDescription {
  double mSampleRate = 0;
  std::uint32_t mFormatID = 0;
  std::uint32_t mFormatFlags = 0;
  std::uint32_t mBytesPerFrame = 0;
  std::uint32_t mChannelsPerFrame = 0;
  std::uint32_t mBitsPerChannel = 0;

  // Interleaved linear PCM, as microphones deliver it.
  static AudioStreamDescription linearPcm(double sampleRate, int channels, int bits, bool isFloat) {
    AudioStreamDescription d;
    d.mSampleRate = sampleRate;
    d.mFormatID = kAudioFormatLinearPCM;
    // 8-bit samples are unsigned, as WAV files store them.
    d.mFormatFlags =
        kAudioFormatFlagIsPacked |
        (isFloat ? kAudioFormatFlagIsFloat : (bits > 8 ? kAudioFormatFlagIsSignedInteger : 0u));
    d.mChannelsPerFrame = static_cast<std::uint32_t>(channels);
    d.mBitsPerChannel = static_cast<std::uint32_t>(bits);
    d.mBytesPerFrame = static_cast<std::uint32_t>(channels * (bits / 8));
    return d;
  }
};

}  // namespace platform
