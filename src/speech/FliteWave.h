#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct cst_wave_struct;

namespace speech {

// Owns one wave synthesised by flite and frees it with flite's own deleter.
class FliteWave {
 public:
  // Takes ownership; a null wave stands for an empty one.
  explicit FliteWave(cst_wave_struct* wave) : wave_(wave) {}
  ~FliteWave();
  FliteWave(FliteWave&& other) noexcept : wave_(other.wave_) { other.wave_ = nullptr; }
  FliteWave& operator=(FliteWave&& other) noexcept;
  FliteWave(const FliteWave&) = delete;
  FliteWave& operator=(const FliteWave&) = delete;

  int sampleRate() const;
  int channels() const;
  // 16-bit samples, channels interleaved.
  std::vector<std::int16_t> samples() const;
  // Writes the wave as a RIFF file to an open descriptor (which stays open). False when it
  // could not be written whole.
  bool saveRiff(int fd) const;

 private:
  cst_wave_struct* wave_;
};

}  // namespace speech
