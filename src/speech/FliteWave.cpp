/*
 * Frees, copies out and saves the flite wave it holds. At most one FliteWave owns a given wave,
 * since moving leaves null in the source.
 */
#include "speech/FliteWave.h"

#include <flite/flite.h>
#include <unistd.h>

#include <cstdio>

namespace speech {

FliteWave::~FliteWave() {
  if (wave_) delete_wave(wave_);
}

FliteWave& FliteWave::operator=(FliteWave&& other) noexcept {
  // Without this test, assigning an object to itself would free its wave and then lose it.
  if (this != &other) {
    if (wave_) delete_wave(wave_);
    wave_ = other.wave_;
    other.wave_ = nullptr;
  }
  return *this;
}

int FliteWave::sampleRate() const { return cst_wave_sample_rate(wave_); }

int FliteWave::channels() const { return cst_wave_num_channels(wave_); }

std::vector<std::int16_t> FliteWave::samples() const {
  if (!wave_ || !wave_->samples) return {};
  // num_samples counts per channel: 8000 samples in 2 channels give 16000 values.
  const auto count =
      static_cast<std::size_t>(wave_->num_samples) * static_cast<std::size_t>(wave_->num_channels);
  return std::vector<std::int16_t>(wave_->samples, wave_->samples + count);
}

bool FliteWave::saveRiff(int fd) const {
  if (!wave_) return false;
  // flite writes through stdio; a duplicate descriptor lets the stream be closed (and so
  // flushed) while the caller keeps its own.
  const int copy = ::dup(fd);
  if (copy < 0) return false;
  std::FILE* stream = ::fdopen(copy, "wb");
  if (!stream) {
    ::close(copy);
    return false;
  }
  const bool written = cst_wave_save_riff_fd(wave_, stream) == 0;
  // Closed even after a failed write, and checked because buffered data may fail only when flushed
  // here.
  const bool closed = std::fclose(stream) == 0;
  return written && closed;
}

}  // namespace speech
