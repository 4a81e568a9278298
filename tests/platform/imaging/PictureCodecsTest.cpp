// Our PNG and BMP decoding against OpenCV's codecs, which decoded every picture before: the same
// pixels, the same refusals, for every kind of file and every way the app reads one.
#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "platform/imaging/BmpDecoding.h"
#include "platform/imaging/ImageDecoding.h"
#include "platform/imaging/PngFiles.h"
#include "support/Problems.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The ways of reading that each file is tried with. IMREAD_UNCHANGED also ignores an orientation
// stored in the file, while the other two turn the picture by it.
constexpr int kFlags[] = {cv::IMREAD_UNCHANGED, cv::IMREAD_GRAYSCALE, cv::IMREAD_COLOR};

// Noise with some structure: every sample value turns up.
Bytes samples(std::size_t count, unsigned seed) {
  Bytes values(count);
  // Without the shifted term the pattern would repeat exactly every 256 bytes, as 37 x 256 is a
  // multiple of 256.
  for (std::size_t i = 0; i < count; ++i)
    values[i] = static_cast<std::uint8_t>(i * 37 + seed * 11 + (i >> 5));
  return values;
}

struct PngKind {
  const char* name;
  int colorType;
  int bitDepth;
  bool interlaced = false;
  bool transparency = false;  // a tRNS chunk
  // With 0 no such chunk is written at all.
  int orientation = 0;        // an eXIf chunk with this orientation
};

// libpng hands over the file piece by piece; each piece goes to the end of the vector whose
// address was given to png_set_write_fn.
void appendBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

// A 13 x 7 PNG of the kind, written by libpng itself.
Bytes pngOf(const PngKind& kind) {
  // Odd sizes leave rows that do not fill their last byte: 13 pixels of 1 bit take two bytes, with
  // three bits unused.
  constexpr int kWidth = 13, kHeight = 7;
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point, so it must be set before the first call
  // that can fail. The test is then marked as failed and the kind yields no bytes.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "libpng refused to write " << kind.name;
    return {};
  }
  png_set_write_fn(png, &out, appendBytes, nullptr);
  png_set_IHDR(png, info, kWidth, kHeight, kind.bitDepth, kind.colorType,
               kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  std::vector<png_color> palette;
  for (int i = 0; i < 256; ++i) {
    palette.push_back({static_cast<png_byte>(i * 7), static_cast<png_byte>(255 - i),
                       static_cast<png_byte>(i * 3)});
  }
  if (kind.colorType == PNG_COLOR_TYPE_PALETTE) {
    // Only as many colours as the depth can address, 4 for two bits and 16 for four, so no pixel
    // can point outside the palette.
    png_set_PLTE(png, info, palette.data(), 1 << kind.bitDepth);
  }
  Bytes alphas = samples(256, 5);
  // The fields are palette index, red, green, blue and grey. Grey and RGB files make this one
  // value transparent, whereas a palette file takes the alphas instead, for its first nine
  // colours, and the rest stay opaque.
  png_color_16 transparent{0, 200, 100, 50, 3};
  if (kind.transparency) {
    png_set_tRNS(png, info, alphas.data(), kind.colorType == PNG_COLOR_TYPE_PALETTE ? 9 : 0,
                 &transparent);
  }
  Bytes exif;
  if (kind.orientation) {
    // Little-endian TIFF: one directory, a width entry, then the orientation.
    exif = {'I',
            'I',
            0x2a,
            0,
            8,
            0,
            0,
            0,
            2,
            0,
            0x00,
            0x01,
            3,
            0,
            1,
            0,
            0,
            0,
            13,
            0,
            0,
            0,
            0x12,
            0x01,
            3,
            0,
            1,
            0,
            0,
            0,
            static_cast<std::uint8_t>(kind.orientation),
            0,
            0,
            0,
            0,
            0,
            0,
            0};
    png_set_eXIf_1(png, info, static_cast<png_uint_32>(exif.size()), exif.data());
  }
  png_write_info(png, info);
  // Asked of libpng, as it depends on the kind: 2 bytes for 13 grey pixels of 1 bit, 104 for 13
  // RGBA pixels of 16 bits.
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  Bytes pixels = samples(rowBytes * kHeight, kind.bitDepth);
  std::vector<png_bytep> rows;
  for (int y = 0; y < kHeight; ++y) rows.push_back(pixels.data() + rowBytes * y);
  // Interlacing goes over the picture several times, so all the rows are handed over at once
  // rather than one by one.
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

struct PngStyleCase {
  const char* name;
  platform::PngStyle style;
};

// An empty matrix stands for a refusal, so both sides must refuse or neither, and two refusals are
// a match. The type is compared as well, which catches a wrong channel count or depth. A failed
// ASSERT leaves only this helper, so the caller's loop goes on to its next case.
void expectSame(const cv::Mat& ours, const cv::Mat& theirs, const std::string& what) {
  ASSERT_EQ(ours.empty(), theirs.empty()) << what;
  if (theirs.empty()) return;
  ASSERT_EQ(ours.type(), theirs.type()) << what;
  ASSERT_EQ(ours.size(), theirs.size()) << what;
  EXPECT_EQ(cv::norm(ours, theirs, cv::NORM_INF), 0) << what;
}

TEST(PictureCodecsTest, EveryKindOfPngDecodesAsOpenCvDecodesIt) {
  // The orientations 6 and 8 are quarter turns and make 13 x 7 into 7 x 13, so a missed turn
  // already shows in the size. Valid values run from 1 to 8, which makes 9 meaningless.
  const PngKind kinds[] = {
      {"grey 1", PNG_COLOR_TYPE_GRAY, 1},
      {"grey 2", PNG_COLOR_TYPE_GRAY, 2},
      {"grey 4", PNG_COLOR_TYPE_GRAY, 4},
      {"grey 8", PNG_COLOR_TYPE_GRAY, 8},
      {"grey 16", PNG_COLOR_TYPE_GRAY, 16},
      {"grey 8 with a transparent grey", PNG_COLOR_TYPE_GRAY, 8, false, true},
      {"grey and alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
      {"grey and alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
      {"rgb 8", PNG_COLOR_TYPE_RGB, 8},
      {"rgb 16", PNG_COLOR_TYPE_RGB, 16},
      {"rgb 8 with a transparent colour", PNG_COLOR_TYPE_RGB, 8, false, true},
      {"rgba 8", PNG_COLOR_TYPE_RGB_ALPHA, 8},
      {"rgba 16", PNG_COLOR_TYPE_RGB_ALPHA, 16},
      {"palette 2", PNG_COLOR_TYPE_PALETTE, 2},
      {"palette 8", PNG_COLOR_TYPE_PALETTE, 8},
      {"palette 8 with alphas", PNG_COLOR_TYPE_PALETTE, 8, false, true},
      {"interlaced rgba", PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
      {"interlaced palette 4", PNG_COLOR_TYPE_PALETTE, 4, true},
      {"rgb turned right", PNG_COLOR_TYPE_RGB, 8, false, false, 6},
      {"grey upside down", PNG_COLOR_TYPE_GRAY, 8, false, false, 3},
      {"rgba mirrored", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, 2},
      {"rgb turned left", PNG_COLOR_TYPE_RGB, 8, false, false, 8},
      {"rgb with a meaningless orientation", PNG_COLOR_TYPE_RGB, 8, false, false, 9},
  };
  for (const PngKind& kind : kinds) {
    const Bytes bytes = pngOf(kind);
    for (const int flags : kFlags) {
      expectSame(platform::decodePng(bytes, flags), cv::imdecode(bytes, flags),
                 std::string(kind.name) + ", flags " + std::to_string(flags));
    }
  }
}

TEST(PictureCodecsTest, DamagedPngsAreRefusedWhereOpenCvRefusesThem) {
  const Bytes whole = pngOf({"rgb 8", PNG_COLOR_TYPE_RGB, 8});
  // The cuts fall inside the header chunk (20), in the start of the chunk after it (40), halfway,
  // one byte before the closing 12-byte chunk, and in that chunk's last byte. What should happen
  // is not written down here: whatever OpenCV makes of each is the measure.
  for (const std::size_t kept :
       {std::size_t{20}, std::size_t{40}, whole.size() / 2, whole.size() - 13, whole.size() - 1}) {
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(kept));
    for (const int flags : kFlags) {
      expectSame(platform::decodePng(cut, flags), cv::imdecode(cut, flags),
                 "cut to " + std::to_string(kept) + ", flags " + std::to_string(flags));
    }
  }
  Bytes corrupt = whole;
  corrupt[corrupt.size() / 2] ^= 0x5a;  // inside the compressed pixels: a bad checksum
  for (const int flags : kFlags) {
    expectSame(platform::decodePng(corrupt, flags), cv::imdecode(corrupt, flags), "corrupt");
  }
}

// A BMP by hand: `bits` 4 or 8 (a palette of `paletteColours` entries, grey or not) or 24.
struct BmpKind {
  const char* name;
  int width;
  int height;  // negative: rows stored top down
  int bits;
  bool greyPalette = false;
  int paletteColours = 0;  // 0: all 256, told as 0
};

// Writes over four existing bytes, lowest first: 257 becomes 1, 1, 0, 0. The vector does not grow,
// so `at` + 4 must lie within it.
void put32(Bytes& b, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

Bytes bmpOf(const BmpKind& kind) {
  // 24-bit pictures have no palette. Otherwise an untold count means the full one, 16 entries for
  // 4 bits and 256 for 8.
  const int entries =
      kind.bits <= 8 ? (kind.paletteColours ? kind.paletteColours : 1 << kind.bits) : 0;
  // Rows are padded to a multiple of four bytes: 13 pixels of 24 bits take 39 bytes and are stored
  // in 40, while 16 pixels take 48 and need no padding.
  const std::size_t rowBytes = ((kind.width * kind.bits + 7) / 8 + 3) & ~3;
  // File header, info header and four bytes for each palette entry: the pixels of a full 8-bit
  // palette picture start at 1078.
  const std::size_t pixelsAt = 14 + 40 + entries * 4;
  const int rows = std::abs(kind.height);
  // Everything starts as zero, so fields not written below read as 0, among them the compression
  // at offset 30.
  Bytes b(pixelsAt + rowBytes * rows);
  b[0] = 'B';
  b[1] = 'M';
  put32(b, 2, static_cast<std::uint32_t>(b.size()));
  put32(b, 10, static_cast<std::uint32_t>(pixelsAt));
  put32(b, 14, 40);
  put32(b, 18, static_cast<std::uint32_t>(kind.width));
  put32(b, 22, static_cast<std::uint32_t>(kind.height));
  // Two 16-bit fields in one write: the single plane in the low half and the bits per pixel in the
  // high half.
  put32(b, 26, 1u | (static_cast<std::uint32_t>(kind.bits) << 16));
  put32(b, 46, static_cast<std::uint32_t>(kind.paletteColours));
  for (int i = 0; i < entries; ++i) {
    // The levels run backwards, so index 0 is the brightest; a decoder that took indices for grey
    // levels would be caught even with a grey palette.
    const auto level = static_cast<std::uint8_t>(255 - i);
    // Entries are stored blue, green, red; the fourth byte stays zero.
    b[54 + 4 * i] = level;
    b[55 + 4 * i] = kind.greyPalette ? level : static_cast<std::uint8_t>(i * 5);
    b[56 + 4 * i] = kind.greyPalette ? level : static_cast<std::uint8_t>(i * 3 + 1);
  }
  const Bytes pixels = samples(rowBytes * rows, 3);
  std::copy(pixels.begin(), pixels.end(), b.begin() + static_cast<std::ptrdiff_t>(pixelsAt));
  if (kind.bits == 8 && entries < 256) {
    // Indices beyond the palette read its zeroed rest.
    for (std::size_t i = pixelsAt; i < b.size(); ++i)
      b[i] = static_cast<std::uint8_t>(b[i] % (entries + 3));
  }
  return b;
}

TEST(PictureCodecsTest, CommonBmpsDecodeAsOpenCvDecodesThem) {
  const BmpKind kinds[] = {
      {"grey palette", 100, 150, 8, true},
      {"colour palette", 13, 7, 8},
      {"short palette", 9, 5, 8, false, 16},
      {"short grey palette", 9, 5, 8, true, 16},
      {"top down", 13, -7, 8, true},
      {"24 bits", 13, 7, 24},
      {"24 bits, width a multiple of four", 16, 3, 24},
      {"24 bits top down", 5, -9, 24},
  };
  for (const BmpKind& kind : kinds) {
    const Bytes bytes = bmpOf(kind);
    for (const int flags : kFlags) {
      const auto ours = platform::decodeCommonBmp(bytes, flags);
      // A value means that our decoder took the file on; whether it could read it is told by the
      // pixels inside.
      ASSERT_TRUE(ours) << kind.name;
      expectSame(*ours, cv::imdecode(bytes, flags),
                 std::string(kind.name) + ", flags " + std::to_string(flags));
    }
  }
}

// Two answers are kept apart here: a value holding an empty picture refuses a damaged file of a
// kind we decode, while no value at all leaves the file to OpenCV.
TEST(PictureCodecsTest, DamagedCommonBmpsAreRefusedAndOtherKindsLeftToOpenCv) {
  const Bytes whole = bmpOf({"colour palette", 13, 7, 8});
  struct Damage {
    const char* name;
    std::size_t at;
    std::uint32_t value;
  };
  for (const Damage& damage :
       {Damage{"no width", 18, 0}, Damage{"no height", 22, 0}, Damage{"too many colours", 46, 257},
        Damage{"pixels beyond the end", 10, 100000},
        Damage{"pixels before the start", 10, 0xffffffff}}) {
    Bytes bytes = whole;
    put32(bytes, damage.at, damage.value);
    for (const int flags : kFlags) {
      const auto ours = platform::decodeCommonBmp(bytes, flags);
      ASSERT_TRUE(ours) << damage.name;
      cv::Mat theirs;
      // OpenCV may throw on such a header instead of returning nothing; `theirs` then stays empty
      // and counts as a refusal too.
      try {
        theirs = cv::imdecode(bytes, flags);
      } catch (const cv::Exception&) {
      }
      expectSame(*ours, theirs, damage.name);
    }
  }
  // The palette starts at byte 54, so 60 bytes end inside it. One byte short of the whole only
  // loses padding of the last row, as its 13 pixels are stored in 16 bytes.
  for (const std::size_t kept : {std::size_t{60}, whole.size() - 1}) {
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(kept));
    const auto ours = platform::decodeCommonBmp(cut, cv::IMREAD_COLOR);
    ASSERT_TRUE(ours);
    expectSame(*ours, cv::imdecode(cut, cv::IMREAD_COLOR), "cut to " + std::to_string(kept));
  }

  const Bytes fourBits = bmpOf({"16 colours", 13, 7, 4});
  Bytes runLengths = whole;
  // A compression other than 0, with the rest of the file unchanged.
  put32(runLengths, 30, 1);
  Bytes coreHeader = whole;
  // The info header now gives its own size as 12 instead of 40.
  put32(coreHeader, 14, 12);
  for (const Bytes& other : {fourBits, runLengths, coreHeader}) {
    EXPECT_FALSE(platform::decodeCommonBmp(other, cv::IMREAD_COLOR));
  }
  // The flags count as well: the undamaged file is left alone when asked for in a way other than
  // the three in kFlags.
  EXPECT_FALSE(platform::decodeCommonBmp(whole, cv::IMREAD_ANYDEPTH));

  // Those are read by OpenCV's codecs, loaded for them.
  for (const int flags : kFlags) {
    const auto decoded = platform::decodeImage(fourBits, {platform::ImageFormat::Bmp}, flags);
    EXPECT_EQ(decoded.error, "");
    expectSame(decoded.pixels, cv::imdecode(fourBits, flags), "16 colours");
  }
}

TEST(PictureCodecsTest, EncodedPngsDecodeToTheirPixels) {
  // Enough for the largest picture, 7 x 5 with four channels; those with one or three channels use
  // the front of it.
  const Bytes values = samples(4 * 7 * 5, 1);
  const auto picture = [&](int type) {
    // cv::Mat takes no pointer to const, hence the cast. The clone copies at once, so `values` is
    // not written through it.
    return cv::Mat(5, 7, type, const_cast<std::uint8_t*>(values.data())).clone();
  };
  // A style may change the file but not the pixels, so both are held to the same expectation.
  const PngStyleCase styles[] = {
      {"from the left", {}},
      {"from above, fastest", {.rowsAsDifferenceFromAbove = true, .compressionLevel = 1}},
  };
  for (const PngStyleCase& style : styles) {
    for (const int type : {CV_8UC1, CV_8UC3, CV_8UC4}) {
      const cv::Mat pixels = picture(type);
      std::string bytes;
      ASSERT_TRUE(testing_support::succeeded(platform::encodePng(pixels, bytes, style.style)));
      const Bytes file(bytes.begin(), bytes.end());
      const std::string what = std::string(style.name) + ", " + std::to_string(CV_MAT_CN(type));
      // Reading back with our own decoder alone would miss a mistake that encoder and decoder
      // share, so OpenCV reads the same file too.
      expectSame(platform::decodePng(file, cv::IMREAD_UNCHANGED), pixels, what);
      expectSame(cv::imdecode(file, cv::IMREAD_UNCHANGED), pixels, what + ", read by OpenCV");
    }
  }
  std::string bytes;
  ASSERT_TRUE(testing_support::succeeded(
      platform::encodePng(picture(CV_8UC4), bytes, {.fourthByteIsPadding = true})));
  cv::Mat bgr;
  cv::cvtColor(picture(CV_8UC4), bgr, cv::COLOR_BGRA2BGR);
  expectSame(platform::decodePng(Bytes(bytes.begin(), bytes.end()), cv::IMREAD_UNCHANGED), bgr,
             "padding dropped");
  // An empty picture and one of 16-bit samples are reported as a problem instead of being written.
  EXPECT_TRUE(platform::encodePng(cv::Mat(), bytes).failed());
  EXPECT_TRUE(platform::encodePng(cv::Mat(2, 2, CV_16UC1), bytes).failed());
}

}  // namespace
