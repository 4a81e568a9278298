/*
 * Copies each sample out of the buffer's bytes and widens it to float; the smaller of the claimed
 * count and the whole samples held sets the length.
 */
#include "platform/capture/SampleConversion.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace platform {

std::optional<std::vector<float>> int16SamplesAsFloats(const CaptureSampleBuffer& buffer) {
  // Integer division drops an odd last byte: 5 bytes and a claimed count of 4 give 2 samples.
  const std::size_t n = std::min(buffer.numSamples(), buffer.dataLength() / sizeof(std::int16_t));
  std::vector<float> samples;
  try {
    samples.resize(n);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  const std::uint8_t* data = buffer.dataPointer();
  for (std::size_t i = 0; i < n; ++i) {
    std::int16_t sample;
    // The bytes may not be aligned for a 16-bit read, so they are copied instead of cast.
    std::memcpy(&sample, data + i * sizeof sample, sizeof sample);
    samples[i] = static_cast<float>(sample);
  }
  return samples;
}

}  // namespace platform
