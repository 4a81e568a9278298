/*
 * Opens a libpulse simple connection for mono 16-bit sound, moves samples over it and frees it
 * with the object, turning libpulse error codes into text for the caller.
 */
#include "backends/qt/media/PulseStream.h"

#include <pulse/error.h>
#include <pulse/simple.h>

namespace qtbackend {

std::unique_ptr<PulseStream> PulseStream::open(Direction direction, int sampleRate,
                                               std::size_t blockFrames, std::string* why) {
  const pa_sample_spec spec{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(sampleRate), 1};
  // 1024 frames make 2048 bytes, so playback aims at 4096 bytes queued and recording arrives in
  // fragments of 2048.
  const auto blockBytes = static_cast<std::uint32_t>(blockFrames * sizeof(std::int16_t));
  constexpr auto kServerChooses = static_cast<std::uint32_t>(-1);
  // Playback: about two blocks queued, so a sound starts soon after it is mixed.
  const pa_buffer_attr buffer{kServerChooses, 2 * blockBytes, kServerChooses, kServerChooses,
                              blockBytes};
  const bool playback = direction == Direction::Playback;
  int error = 0;
  pa_simple* stream = pa_simple_new(
      nullptr, "Umbrascope", playback ? PA_STREAM_PLAYBACK : PA_STREAM_RECORD, nullptr,
      playback ? "Umbrascope sound" : "Umbrascope microphone", &spec, nullptr, &buffer, &error);
  if (!stream) {
    *why = pa_strerror(error);
    return nullptr;
  }
  // The constructor is private, which rules out make_unique. From here the object owns the
  // connection.
  return std::unique_ptr<PulseStream>(new PulseStream(stream));
}

// Frees without draining, so sound still queued at the server may not be heard.
PulseStream::~PulseStream() { pa_simple_free(stream_); }

bool PulseStream::write(const std::vector<std::int16_t>& samples, std::string* why) {
  int error = 0;
  if (pa_simple_write(stream_, samples.data(), samples.size() * sizeof(std::int16_t), &error) ==
      0) {
    return true;
  }
  *why = pa_strerror(error);
  return false;
}

// The size of the caller's vector sets how much is read: 1024 samples wait for 2048 bytes.
bool PulseStream::read(std::vector<std::int16_t>& samples, std::string* why) {
  int error = 0;
  if (pa_simple_read(stream_, samples.data(), samples.size() * sizeof(std::int16_t), &error) == 0) {
    return true;
  }
  *why = pa_strerror(error);
  return false;
}

}  // namespace qtbackend
