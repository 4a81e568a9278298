/*
 * Records 16-bit mono sound on a thread of its own and hands it over in blocks when asked. The
 * thread opens a stream, queues what it reads in recorded_, and after a failure tells the server
 * watch and tries again; captureAudio() empties the queue from the caller's side. A mutex guards
 * the queued blocks.
 */
#include "backends/qt/media/PulseMicrophone.h"

#include <cstring>

#include "backends/qt/media/PulseStream.h"
#include "backends/qt/media/SoundServerWatch.h"
#include "platform/exec/Clock.h"

namespace qtbackend {
namespace {

// Recorded sound nobody takes is dropped beyond this, oldest first.
constexpr std::size_t kMostBlocks =
    std::size_t{2} * PulseMicrophone::kSampleRate / PulseMicrophone::kFramesPerBuffer;
constexpr std::chrono::milliseconds kRetryPause{1000};
// How long stopping waits for a blocked read before the thread is left behind.
constexpr std::chrono::milliseconds kPatience{300};

}  // namespace

PulseMicrophone::PulseMicrophone(std::shared_ptr<SoundServerWatch> server)
    : server_(std::move(server)) {}

PulseMicrophone::~PulseMicrophone() = default;

double PulseMicrophone::deliveryInterval() const {
  // In seconds; the cast keeps the division from being truncated to a whole number.
  return static_cast<double>(kFramesPerBuffer) / kSampleRate;
}

bool PulseMicrophone::isConnected() const { return recorded_->connected; }

void PulseMicrophone::beginDelivery() {
  if (thread_) return;
  // Captures the shared queue and server, not `this`, because an abandoned thread can outlive the
  // microphone.
  thread_ = std::make_unique<AbandonableThread>(
      [recorded = recorded_, server = server_](const AbandonableThread::Stop& stop) {
        std::vector<std::int16_t> block(kFramesPerBuffer);
        while (!stop.requested()) {
          std::string why;
          auto stream = PulseStream::open(PulseStream::Direction::Record, kSampleRate,
                                          kFramesPerBuffer, &why);
          if (stream) {
            recorded->connected = true;
            server->answered();
            while (!stop.requested() && stream->read(block, &why)) {
              std::vector<std::uint8_t> bytes(block.size() * sizeof(std::int16_t));
              std::memcpy(bytes.data(), block.data(), bytes.size());
              const std::lock_guard lock(recorded->mutex);
              recorded->blocks.push_back(std::move(bytes));
              if (recorded->blocks.size() > kMostBlocks)
                recorded->blocks.erase(recorded->blocks.begin());
            }
          }
          // A requested stop is not reported as a lost server, and `connected` keeps its last
          // value.
          if (stop.requested()) break;
          recorded->connected = false;
          server->lost(why);
          if (stop.waitFor(kRetryPause)) break;
        }
      },
      kPatience);
}

void PulseMicrophone::endDelivery() {
  // The thread is stopped first; clearing before that would let it queue another block afterwards.
  thread_.reset();
  const std::lock_guard lock(recorded_->mutex);
  recorded_->blocks.clear();
}

std::vector<std::shared_ptr<platform::CaptureSampleBuffer>> PulseMicrophone::captureAudio() {
  const auto description = platform::AudioStreamDescription::linearPcm(kSampleRate, 1, 16, false);
  std::vector<std::vector<std::uint8_t>> blocks;
  {
    const std::lock_guard lock(recorded_->mutex);
    // Swapping keeps the lock short, so the recording thread does not wait while the buffers are
    // built.
    blocks.swap(recorded_->blocks);
  }
  std::vector<std::shared_ptr<platform::CaptureSampleBuffer>> buffers;
  buffers.reserve(blocks.size());
  for (auto& block : blocks) {
    // Stamped when taken, not when recorded: blocks that waited together get nearly the same time.
    buffers.push_back(platform::CaptureSampleBuffer::audio(
        description, std::move(block), kFramesPerBuffer, platform::Clock::now()));
  }
  return buffers;
}

}  // namespace qtbackend
