/*
 * Turns the bytes of a plain BMP into a grey or blue-green-red matrix without calling a codec. The
 * header is parsed first: a kind not handled here gives nullopt, so that the caller can try
 * another decoder, while a handled kind with impossible fields gives an empty matrix. The
 * palette's and the pixels' places are each checked against the file's length before they are
 * read, so the row loop needs no checks of its own.
 */
#include "platform/imaging/BmpDecoding.h"

#include <array>
#include <climits>
#include <cstring>

namespace platform {
namespace {

constexpr int kUnchanged = -1;
constexpr int kColour = 1;

// Grey from blue, green and red in 14-bit fixed point, rounded: the weights OpenCV's codecs use.
constexpr int kGreyShift = 14;
// NOLINTBEGIN(bugprone-incorrect-roundings): positive constants; lround is not constexpr
constexpr int kRedWeight = static_cast<int>(0.299 * (1 << kGreyShift) + 0.5);
constexpr int kGreenWeight = static_cast<int>(0.587 * (1 << kGreyShift) + 0.5);
// NOLINTEND(bugprone-incorrect-roundings)
constexpr int kBlueWeight = (1 << kGreyShift) - kRedWeight - kGreenWeight;

// The weights come to 1868, 9617 and 4899, which add up to exactly 16384, so a pixel with three
// equal channels keeps its level: 255 gives (255 * 16384 + 8192) >> 14 = 255, and the cast never
// cuts anything off.
std::uint8_t greyOf(const std::uint8_t* bgr) {
  return static_cast<std::uint8_t>((bgr[0] * kBlueWeight + bgr[1] * kGreenWeight +
                                    bgr[2] * kRedWeight + (1 << (kGreyShift - 1))) >>
                                   kGreyShift);
}

// The caller makes sure that b holds four bytes from `at`. The top byte is shifted as unsigned
// because it reaches the sign bit; a field of 2^31 or more comes out negative, which the range
// checks below count on.
std::int32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[at]) | (b[at + 1] << 8) |
                                   (b[at + 2] << 16) |
                                   (static_cast<std::uint32_t>(b[at + 3]) << 24));
}

constexpr std::size_t kFileHeader = 14;
constexpr std::int32_t kInfoHeader = 40;
constexpr std::size_t kPaletteEntry = 4;  // blue, green, red, unused
constexpr int kPaletteSize = 256;

// The header fields of a BMP; only kinds decoded here are read.
struct Header {
  std::int64_t pixelsAt;
  std::int32_t headerSize;
  std::int32_t width;
  std::int32_t height;
  int bitsPerPixel;
  std::int32_t coloursUsed;
};

std::optional<Header> commonHeader(const std::vector<std::uint8_t>& b) {
  // These 54 bytes cover the furthest field read below, bytes 46 to 49.
  if (b.size() < kFileHeader + kInfoHeader || b[0] != 'B' || b[1] != 'M') return std::nullopt;
  const Header header{le32(b, 10), le32(b, 14),          le32(b, 18),
                      le32(b, 22), b[28] | (b[29] << 8), le32(b, 46)};
  const std::int32_t compression = le32(b, 30);
  if (header.headerSize < kInfoHeader || compression != 0 ||
      (header.bitsPerPixel != 8 && header.bitsPerPixel != 24)) {
    return std::nullopt;
  }
  return header;
}

}  // namespace

std::optional<cv::Mat> decodeCommonBmp(const std::vector<std::uint8_t>& bytes, int flags) {
  if (flags != kUnchanged && flags != 0 && flags != kColour) return std::nullopt;
  const auto header = commonHeader(bytes);
  if (!header) return std::nullopt;
  const cv::Mat damaged;
  // INT_MIN is refused because its negation, taken below for top-down files, does not fit in 32
  // bits.
  if (header->width <= 0 || header->height == 0 || header->height == INT_MIN) return damaged;
  const int width = header->width;
  const int height = header->height < 0 ? -header->height : header->height;

  // Entries the file does not supply stay black, so a pixel may hold any index from 0 to 255
  // without a check.
  std::array<std::uint8_t, kPaletteSize * kPaletteEntry> palette{};
  bool colourFile = true;
  if (header->bitsPerPixel == 8) {
    if (header->coloursUsed < 0 || header->coloursUsed > kPaletteSize) return damaged;
    const std::size_t entries = header->coloursUsed == 0 ? kPaletteSize : header->coloursUsed;
    const std::size_t at = kFileHeader + static_cast<std::size_t>(header->headerSize);
    // The start is compared first, as the unsigned subtraction after it would wrap round for a
    // palette beyond the end.
    if (at > bytes.size() || entries * kPaletteEntry > bytes.size() - at) return damaged;
    std::memcpy(palette.data(), bytes.data() + at, entries * kPaletteEntry);
    colourFile = false;
    for (int i = 0; i < kPaletteSize && !colourFile; ++i) {
      const std::uint8_t* entry = &palette[i * kPaletteEntry];
      colourFile = entry[0] != entry[1] || entry[0] != entry[2];
    }
  }

  const bool colour = flags == kColour || (flags == kUnchanged && colourFile);
  // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes, stored as 16.
  const std::size_t rowBytes =
      ((static_cast<std::size_t>(width) * header->bitsPerPixel + 7) / 8 + 3) & ~std::size_t{3};
  // Again the offset is tested before it is subtracted. Doing this before the matrix is made also
  // means that a short file claiming a huge size allocates no picture.
  if (header->pixelsAt < 0 || static_cast<std::uint64_t>(header->pixelsAt) > bytes.size() ||
      rowBytes * height > bytes.size() - header->pixelsAt) {
    return damaged;
  }
  std::array<std::uint8_t, kPaletteSize> greyPalette{};
  for (int i = 0; i < kPaletteSize; ++i) greyPalette[i] = greyOf(&palette[i * kPaletteEntry]);

  cv::Mat picture(height, width, colour ? CV_8UC3 : CV_8UC1);
  const bool bottomUp = header->height > 0;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* source = bytes.data() + header->pixelsAt + rowBytes * y;
    // A positive height means the bottom row is stored first: of 3 rows, the file's row 0 becomes
    // picture row 2.
    std::uint8_t* row = picture.ptr(bottomUp ? height - 1 - y : y);
    for (int x = 0; x < width; ++x) {
      const std::ptrdiff_t bgr = 3 * std::ptrdiff_t{x};  // the pixel's bytes in a colour row
      if (header->bitsPerPixel == 8) {
        const std::uint8_t* entry = &palette[source[x] * kPaletteEntry];
        if (colour) {
          std::memcpy(row + bgr, entry, 3);
        } else {
          row[x] = greyPalette[source[x]];
        }
      } else if (colour) {
        std::memcpy(row + bgr, source + bgr, 3);
      } else {
        row[x] = greyOf(source + bgr);
      }
    }
  }
  return picture;
}

}  // namespace platform
