/*
 * Turns RIFF/WAVE bytes into a WavData and 16-bit samples back into such bytes. Reading goes from
 * readWav, which loads the file up to a size bound, to parseWav, which walks the chunks, has
 * readFormat vet the format and copies out the whole frames; samples are converted later, when
 * samplesInt16 or monoInt16 is called. Writing goes from writeWav16, which checks the size,
 * through encodeWav16 to an atomic file write. A failure comes back as false or nothing, with its
 * reason in `error`, which may be null.
 */
#include "platform/system/WavFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/system/FileReading.h"
#include "platform/system/FileWriting.h"

namespace platform {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// More channels than any real layout has; it also keeps the frame size far from overflow.
constexpr int kMaxChannels = 64;

// Built by shifts, so neither the host's byte order nor the alignment of `p` matters: bytes 44 AC
// (hex) give 0xAC44, 44100.
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le32(const std::uint8_t* p) {
  // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
  // would be shifted into the sign bit.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void putLe16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void putLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
void putTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// The result is false on every call, so a caller can report and leave in one return statement.
bool fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

struct Format {
  std::uint16_t tag = 0;
  int channels = 0;
  std::uint32_t sampleRate = 0;
  int bitsPerSample = 0;
};

// Fills `format` and accepts only what the rest of the code can handle. The caller must already
// have checked that `size` bytes are there at `p`.
[[nodiscard]] bool readFormat(const std::uint8_t* p, std::uint32_t size, Format& format,
                              std::string* error) {
  // The fields read below end at byte 15, so this must come before them.
  if (size < 16) return fail(error, "fmt chunk too short");
  format.tag = le16(p);
  format.channels = le16(p + 2);
  format.sampleRate = le32(p + 4);
  format.bitsPerSample = le16(p + 14);
  if (format.tag == kFormatExtensible) {
    // The real format is the first two bytes of the sub-format GUID.
    if (size < 40) return fail(error, "extensible fmt chunk too short");
    // With the tag replaced, the checks below treat an extensible file just like a plain one.
    format.tag = le16(p + 24);
  }
  if (format.tag != kFormatPcm && format.tag != kFormatFloat) {
    return fail(error, "unsupported WAV format tag " + std::to_string(format.tag) +
                           " (only PCM and IEEE float)");
  }
  // At least one channel also keeps the frame size, by which parseWav divides, from being zero.
  if (format.channels < 1 || format.channels > kMaxChannels) {
    return fail(error, "unsupported channel count " + std::to_string(format.channels));
  }
  // The upper bound lets parseWav cast the rate to int without loss.
  if (format.sampleRate == 0 || format.sampleRate > 1'000'000) {
    return fail(error, "unsupported sample rate " + std::to_string(format.sampleRate));
  }
  // Only whole-byte widths pass, so bitsPerSample / 8 is exact wherever it is used.
  const bool supportedBits = format.tag == kFormatFloat
                                 ? format.bitsPerSample == 32
                                 : (format.bitsPerSample == 8 || format.bitsPerSample == 16 ||
                                    format.bitsPerSample == 24 || format.bitsPerSample == 32);
  if (!supportedBits) {
    return fail(error, "unsupported " + std::to_string(format.bitsPerSample) + "-bit " +
                           (format.tag == kFormatFloat ? "float" : "PCM") + " samples");
  }
  return true;
}

std::int16_t sampleAt(const WavData& wav, const std::uint8_t* p) {
  switch (wav.bitsPerSample) {
    case 8:
      // Maps 0 to -32768, 128 to 0 and 255 to 32512.
      return static_cast<std::int16_t>((p[0] - 128) * 256);
    case 16:
      return static_cast<std::int16_t>(le16(p));
    case 24:
      // The lowest byte, p[0], is dropped: bytes 56 34 12 (hex) give 0x1234.
      return static_cast<std::int16_t>(p[1] | (p[2] << 8));
    default:
      break;
  }
  const std::uint32_t bits = le32(p);
  if (!wav.isFloat) return static_cast<std::int16_t>(bits >> 16);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  // A NaN would come through the clamp unchanged, and lround has no defined result for it, so it
  // becomes silence.
  if (std::isnan(value)) return 0;
  // Both ends scale by 32767, so -1.0 gives -32767 and -32768 never comes from a float.
  return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

std::size_t WavData::frameCount() const {
  // A default WavData has a frame size of zero and counts as no frames. Trailing bytes short of a
  // whole frame are not counted.
  const int frameBytes = bytesPerFrame();
  return frameBytes > 0 ? data.size() / static_cast<std::size_t>(frameBytes) : 0;
}

double WavData::duration() const {
  return sampleRate > 0 ? static_cast<double>(frameCount()) / sampleRate : 0.0;
}

std::vector<std::int16_t> WavData::samplesInt16() const {
  const std::size_t bytes = static_cast<std::size_t>(bitsPerSample / 8);
  // Counting from whole frames keeps the last sample read below inside `data`.
  const std::size_t count = frameCount() * static_cast<std::size_t>(channels);
  std::vector<std::int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) samples[i] = sampleAt(*this, data.data() + i * bytes);
  return samples;
}

std::vector<std::int16_t> WavData::monoInt16() const {
  std::vector<std::int16_t> all = samplesInt16();
  if (channels == 1) return all;
  const std::size_t frames = frameCount();
  std::vector<std::int16_t> mono(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    int sum = 0;
    for (int c = 0; c < channels; ++c) sum += all[f * static_cast<std::size_t>(channels) + c];
    // The sum is an int because two loud channels already exceed 16 bits. The division rounds
    // toward zero: -3 and 0 average to -1.
    mono[f] = static_cast<std::int16_t>(sum / channels);
  }
  return mono;
}

std::optional<WavData> parseWav(const std::uint8_t* bytes, std::size_t size, std::string* error) {
  // The length is tested first so that the comparisons stay inside the buffer. The size in bytes 4
  // to 7 is not looked at.
  if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
    fail(error, "not a RIFF/WAVE file");
    return std::nullopt;
  }
  std::optional<Format> format;
  const std::uint8_t* samples = nullptr;
  std::size_t sampleBytes = 0;
  // Chunks are walked by the sizes they claim, each checked against what is left, so a
  // hostile header can neither read past the end nor make anything big allocated.
  std::size_t pos = 12;
  // `pos` never passes `size`, or this unsigned subtraction would wrap to a huge number.
  while (size - pos >= 8) {
    const std::uint8_t* chunk = bytes + pos;
    const std::uint32_t claimed = le32(chunk + 4);
    const std::size_t available = size - pos - 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (claimed > available) {
        fail(error, "fmt chunk runs past the end of the file");
        return std::nullopt;
      }
      Format parsed;
      if (!readFormat(chunk + 8, claimed, parsed, error)) return std::nullopt;
      format = parsed;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      samples = chunk + 8;
      sampleBytes = std::min<std::size_t>(claimed, available);
      // Data may come before the format: its place is then remembered and the walk goes on to find
      // the fmt chunk.
      if (format) break;
    }
    // Going on only when the claim is smaller than what is left makes room for the pad byte too:
    // with 10 bytes left and 9 claimed, `pos` lands exactly on `size`.
    if (claimed >= available) break;
    // Chunks start at even offsets, so an odd size is followed by one pad byte: a claim of 5 moves
    // on by 14.
    pos += 8 + claimed + (claimed & 1u);
  }
  if (!format) {
    fail(error, "no fmt chunk");
    return std::nullopt;
  }
  // An empty data chunk still sets the pointer, so it gives a WavData without frames, not this
  // error.
  if (!samples) {
    fail(error, "no data chunk");
    return std::nullopt;
  }
  WavData wav;
  wav.sampleRate = static_cast<int>(format->sampleRate);
  wav.channels = format->channels;
  wav.bitsPerSample = format->bitsPerSample;
  wav.isFloat = format->tag == kFormatFloat;
  const std::size_t frameBytes = static_cast<std::size_t>(wav.bytesPerFrame());
  // Rounds down to whole frames: 10 bytes of 4-byte frames keep 8. The bytes are copied, so the
  // result does not depend on the caller's buffer.
  wav.data.assign(samples, samples + sampleBytes / frameBytes * frameBytes);
  return wav;
}

std::optional<WavData> readWav(const std::filesystem::path& path, std::string* error) {
  const FileBytes read = readBoundedFile(path, kMaxWavFileBytes);
  if (read.outcome == FileBytes::Outcome::Missing) {
    fail(error, "cannot read " + path.string() + ": " + std::strerror(ENOENT));
    return std::nullopt;
  }
  if (!read) {
    fail(error, read.error);
    return std::nullopt;
  }
  std::string why;
  // The reason is caught in a local string so that the path can be put before it.
  auto wav = parseWav(read.bytes.data(), read.bytes.size(), &why);
  if (!wav) fail(error, path.string() + ": " + why);
  return wav;
}

// The sizes written are 32-bit, so `samples` must stay within the bound that writeWav16 checks.
std::vector<std::uint8_t> encodeWav16(int sampleRate, int channels,
                                      const std::vector<std::int16_t>& samples) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  const auto blockAlign = static_cast<std::uint16_t>(channels * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  putTag(out, "RIFF");
  // Counts what follows this field: 4 for the WAVE tag, 24 for the fmt chunk, 8 for the data
  // chunk's header, then the samples. Two samples give 40, in a file of 48 bytes.
  putLe32(out, 36 + dataBytes);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  putLe32(out, 16);
  putLe16(out, kFormatPcm);
  putLe16(out, static_cast<std::uint16_t>(channels));
  putLe32(out, static_cast<std::uint32_t>(sampleRate));
  // Bytes per second: 44100 Hz in stereo gives 44100 * 4 = 176400.
  putLe32(out, static_cast<std::uint32_t>(sampleRate) * blockAlign);
  putLe16(out, blockAlign);
  putLe16(out, 16);
  putTag(out, "data");
  putLe32(out, dataBytes);
  for (std::int16_t s : samples) putLe16(out, static_cast<std::uint16_t>(s));
  return out;
}

bool writeWav16(const std::filesystem::path& path, int sampleRate, int channels,
                const std::vector<std::int16_t>& samples, std::string* error, ExistingFile existing,
                bool* nameTaken) {
  // The RIFF sizes are 32-bit.
  if (samples.size() > (0xFFFFFFFFu - 36u) / 2u)
    return fail(error, "too many samples for a WAV file");
  const std::vector<std::uint8_t> bytes = encodeWav16(sampleRate, channels, samples);
  auto written = writeFileAtomically(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), existing);
  if (!written && error) *error = written.error;
  // Set on success as well, so the caller need not initialise it for this step.
  if (nameTaken) *nameTaken = written.nameTaken;
  return written.written;
}

}  // namespace platform
