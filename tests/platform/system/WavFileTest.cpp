/*
 * Tests the WAV reader on files put together byte by byte, and the writer by reading its output
 * back. Small helpers append little-endian numbers and tags, build chunks, and wrap them in a RIFF
 * header. The size a chunk claims can differ from the bytes it holds, which lets the tests
 * describe damaged files. The parser tests stay in memory; the last ones go through a temporary
 * folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/system/WavFile.h"

namespace {

namespace fs = std::filesystem;
using platform::parseWav;
using platform::WavData;
using Bytes = std::vector<std::uint8_t>;

// Low byte first, as RIFF stores numbers. Bits above the lowest 16 are dropped, which put32 relies
// on when it splits a value in two.
void put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
// Copies four characters without looking for an end, so a tag must have four; hence the space in
// "fmt ".
void putTag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

struct FmtFields {
  std::uint16_t tag;
  std::uint16_t channels;
  std::uint32_t rate;
  std::uint16_t bits;
  std::uint16_t subFormat = 0;  // set: written as an extensible fmt chunk with this sub-format
};

// A plain chunk has 16 bytes. The extensible one has 40: those 16, a two-byte size field, and the
// 22 bytes it announces (2 for valid bits, 4 for the channel mask, 16 for the sub-format). Its tag
// is 0xFFFE, and f.tag is then ignored.
Bytes fmtChunk(const FmtFields& f) {
  Bytes b;
  putTag(b, "fmt ");
  put32(b, f.subFormat ? 40 : 16);
  put16(b, f.subFormat ? 0xFFFE : f.tag);
  put16(b, f.channels);
  put32(b, f.rate);
  // Bytes per second, then bytes per frame: 44100 Hz stereo at 16 bits gives 176400 and 4.
  put32(b, f.rate * f.channels * f.bits / 8);
  put16(b, static_cast<std::uint16_t>(f.channels * f.bits / 8));
  put16(b, f.bits);
  if (f.subFormat) {
    put16(b, 22);
    put16(b, f.bits);
    put32(b, 0);
    put16(b, f.subFormat);
    // Fills up the 16-byte sub-format, whose first two bytes carry the format code.
    b.insert(b.end(), 14, 0);
  }
  return b;
}

// Writes the claimed size whatever the payload holds, and adds no padding. A caller with an odd
// size has to put the pad byte into the payload itself.
Bytes chunk(const char* tag, const Bytes& payload, std::uint32_t claimed) {
  Bytes b;
  putTag(b, tag);
  put32(b, claimed);
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}
Bytes chunk(const char* tag, const Bytes& payload) {
  return chunk(tag, payload, static_cast<std::uint32_t>(payload.size()));
}

// The RIFF size counts from the WAVE tag on, so it leaves out the eight bytes of the RIFF tag and
// the size itself.
Bytes riff(const std::vector<Bytes>& chunks) {
  Bytes body;
  putTag(body, "WAVE");
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  Bytes b;
  putTag(b, "RIFF");
  put32(b, static_cast<std::uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

std::optional<WavData> parse(const Bytes& b, std::string* error = nullptr) {
  return parseWav(b.data(), b.size(), error);
}

Bytes floats(std::initializer_list<float> values) {
  Bytes b;
  for (float v : values) {
    std::uint32_t bits;
    // Copies the bits, since reading a float through an integer pointer is undefined. put32 then
    // fixes the byte order whatever the host uses.
    std::memcpy(&bits, &v, sizeof bits);
    put32(b, bits);
  }
  return b;
}

struct FormatCase {
  const char* name;
  FmtFields fmt;
  Bytes data;
  std::vector<std::int16_t> expected;  // interleaved, at 16-bit scale
};

TEST(WavFileTest, ReadsEveryPcmAndFloatLayoutAtSixteenBitScale) {
  // 8-bit samples are centred on 128: 255 gives 127 * 256 = 32512. Wider integers keep their top
  // 16 bits, so the 24-bit bytes AA 34 12 give 0x1234. Floats are held to -1..1 and scaled by
  // 32767: 0.5 gives 16383.5, rounded to 16384, and -2.0 gives -32767.
  const std::vector<FormatCase> cases = {
      {"8-bit unsigned", {1, 1, 8000, 8}, {0, 128, 255}, {-32768, 0, 32512}},
      {"16-bit mono", {1, 1, 16000, 16}, {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80}, {1, -1, -32768}},
      {"16-bit stereo", {1, 2, 44100, 16}, {0x10, 0x00, 0xF0, 0xFF}, {16, -16}},
      {"24-bit", {1, 1, 48000, 24}, {0xAA, 0x34, 0x12, 0x00, 0x00, 0x80}, {0x1234, -32768}},
      {"32-bit int", {1, 1, 48000, 32}, {0, 0, 0xFF, 0x7F, 0, 0, 0, 0x80}, {32767, -32768}},
      {"32-bit float", {3, 1, 48000, 32}, floats({0.5f, -2.0f, 1.0f}), {16384, -32767, 32767}},
      {"extensible 16-bit", {0, 2, 16000, 16, 1}, {0x02, 0x00, 0x03, 0x00}, {2, 3}},
      {"extensible float", {0, 1, 16000, 32, 3}, floats({-0.5f}), {-16384}},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto wav = parse(riff({fmtChunk(c.fmt), chunk("data", c.data)}), &error);
    ASSERT_TRUE(wav) << error;
    EXPECT_EQ(wav->sampleRate, static_cast<int>(c.fmt.rate));
    EXPECT_EQ(wav->channels, c.fmt.channels);
    // The width stays that of the file, although the samples are handed out at 16 bits.
    EXPECT_EQ(wav->bitsPerSample, c.fmt.bits);
    EXPECT_EQ(wav->samplesInt16(), c.expected);
    EXPECT_EQ(wav->frameCount(), c.expected.size() / c.fmt.channels);
  }
}

TEST(WavFileTest, RefusesWhatItCannotPlayWithAReason) {
  const Bytes someData = chunk("data", {0, 0, 0, 0});
  // An extensible file is refused by its inner code, so sub-format 2 gives the same message as
  // plain tag 2. The last case claims a size near the 32-bit limit, where adding it to an offset
  // in 32 bits could wrap round and seem to fit.
  const std::vector<std::pair<Bytes, std::string>> cases = {
      {Bytes{'R', 'I', 'F', 'F'}, "not a RIFF/WAVE file"},
      {riff({someData}), "no fmt chunk"},
      {riff({fmtChunk({1, 1, 16000, 16})}), "no data chunk"},
      {riff({fmtChunk({2, 1, 16000, 4}), someData}), "unsupported WAV format tag 2"},
      {riff({fmtChunk({3, 1, 16000, 64}), someData}), "unsupported 64-bit float samples"},
      {riff({fmtChunk({1, 1, 16000, 12}), someData}), "unsupported 12-bit PCM samples"},
      {riff({fmtChunk({1, 0, 16000, 16}), someData}), "unsupported channel count 0"},
      {riff({fmtChunk({1, 1, 0, 16}), someData}), "unsupported sample rate 0"},
      {riff({fmtChunk({0, 1, 16000, 16, 2}), someData}), "unsupported WAV format tag 2"},
      {riff({chunk("fmt ", {1, 0, 1, 0}, 0xFFFFFFF0u)}), "fmt chunk runs past the end"},
  };
  for (const auto& [bytes, why] : cases) {
    SCOPED_TRACE(why);
    std::string error;
    EXPECT_FALSE(parse(bytes, &error));
    // Searches for the reason inside the message, which may say more around it.
    EXPECT_NE(error.find(why), std::string::npos) << error;
  }
}

TEST(WavFileTest, SizesClaimedByTheHeaderAreBoundedByTheBytesPresent) {
  // An unfinished writer's data size, and an odd-sized chunk (padded) before the data.
  const Bytes samples = {1, 0, 2, 0, 3};  // two and a half frames
  // LIST claims three bytes but takes up four with its pad byte; without skipping the pad, the
  // data chunk would be missed. The data chunk claims 0xFFFFFFFF but holds five bytes, which give
  // two mono samples, and the odd byte is dropped.
  auto wav = parse(riff({fmtChunk({1, 1, 16000, 16}), chunk("LIST", {'x', 'y', 'z', 0}, 3),
                         chunk("data", samples, 0xFFFFFFFFu)}));
  ASSERT_TRUE(wav);
  EXPECT_EQ(wav->samplesInt16(), (std::vector<std::int16_t>{1, 2}));

  // A chunk claiming gigabytes before the fmt chunk ends the walk without reading further.
  EXPECT_FALSE(parse(riff({chunk("junk", {0, 0}, 0x7FFFFFFFu), fmtChunk({1, 1, 16000, 16})})));
}

TEST(WavFileTest, MonoAveragesTheChannels) {
  // Two stereo frames: 100 and -100 (bytes 9C FF) average to 0, 10 and 30 to 20. The duration
  // counts frames, not samples, hence 2 / 16000.
  auto wav =
      parse(riff({fmtChunk({1, 2, 16000, 16}), chunk("data", {100, 0, 0x9C, 0xFF, 10, 0, 30, 0})}));
  ASSERT_TRUE(wav);
  EXPECT_EQ(wav->monoInt16(), (std::vector<std::int16_t>{0, 20}));
  EXPECT_DOUBLE_EQ(wav->duration(), 2.0 / 16000);
}

class WavFileOnDiskTest : public ::testing::Test {
 protected:
  WavFileOnDiskTest()
      : dir_(fs::temp_directory_path() / ("wavfile-test-" + std::to_string(::getpid()))) {
    fs::create_directories(dir_);
  }
  ~WavFileOnDiskTest() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(WavFileOnDiskTest, WrittenSixteenBitFilesReadBackExactly) {
  const std::vector<std::int16_t> samples = {0, 1, -1, 32767, -32768, 1234};
  std::string error;
  // The folder "out" doesn't exist yet, so the writer has to create it. The six samples make three
  // stereo frames and include both ends of the 16-bit range.
  ASSERT_TRUE(platform::writeWav16(dir_ / "out" / "speech.wav", 16000, 2, samples, &error))
      << error;
  auto wav = platform::readWav(dir_ / "out" / "speech.wav", &error);
  ASSERT_TRUE(wav) << error;
  EXPECT_EQ(wav->sampleRate, 16000);
  EXPECT_EQ(wav->channels, 2);
  EXPECT_EQ(wav->bitsPerSample, 16);
  EXPECT_FALSE(wav->isFloat);
  EXPECT_EQ(wav->samplesInt16(), samples);
}

TEST_F(WavFileOnDiskTest, MissingOrForeignFilesAreReportedWithTheirPath) {
  std::string error;
  EXPECT_FALSE(platform::readWav(dir_ / "missing.wav", &error));
  EXPECT_NE(error.find("missing.wav"), std::string::npos) << error;

  std::ofstream(dir_ / "text.wav") << "hello, not a sound";
  EXPECT_FALSE(platform::readWav(dir_ / "text.wav", &error));
  // The path comes before the parser's own reason, so the message tells which file was refused.
  EXPECT_NE(error.find("text.wav: not a RIFF/WAVE file"), std::string::npos) << error;
}

}  // namespace
