#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct pa_simple;

namespace qtbackend {

// One mono 16-bit stream to the sound server's default output or from its default input,
// through libpulse's blocking API. Every call may block as long as the server takes, so
// streams live on threads of their own.
class PulseStream {
 public:
  enum class Direction { Playback, Record };

  // The stream, or nullptr with the server's reason. `blockFrames` is the size the server
  // exchanges at a time; a playback stream keeps about that much queued.
  [[nodiscard]] static std::unique_ptr<PulseStream> open(Direction direction, int sampleRate,
                                                         std::size_t blockFrames, std::string* why);
  ~PulseStream();
  PulseStream(const PulseStream&) = delete;
  PulseStream& operator=(const PulseStream&) = delete;

  [[nodiscard]] bool write(const std::vector<std::int16_t>& samples, std::string* why);
  // Fills `samples` whole.
  [[nodiscard]] bool read(std::vector<std::int16_t>& samples, std::string* why);

 private:
  explicit PulseStream(pa_simple* stream) : stream_(stream) {}
  pa_simple* stream_;
};

}  // namespace qtbackend
