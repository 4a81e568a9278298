/*
 * Turns PNG bytes into OpenCV matrices through libpng, and 8-bit matrices into PNG bytes with
 * libdeflate. For reading, decodePng() owns the buffers that readPng() fills, because libpng
 * reports failure by jumping out of the call; the EXIF orientation is applied afterwards, on the
 * finished pixels. For writing, encodePng() filters the rows, compresses them as one zlib stream
 * and frames the result in three chunks. The encoder's buffers and compressor belong to the
 * calling thread and carry over to its next picture.
 */
#include "platform/imaging/PngFiles.h"

#include <libdeflate.h>
#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace platform {
namespace {

// The values of cv::IMREAD_UNCHANGED and cv::IMREAD_COLOR; a flag that is neither is answered with
// 8-bit grey.
constexpr int kUnchanged = -1;
constexpr int kColour = 1;

void ignoreWarning(png_structp, png_const_charp) {}

// ---- Reading

struct Source {
  // Held by reference, so the bytes must outlive the Source.
  const std::vector<std::uint8_t>& bytes;
  std::size_t at = 0;
};

void readBytes(png_structp png, png_bytep out, png_size_t size) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  // `at` never passes the end, so the subtraction cannot wrap, as `at + size` might for a huge
  // size. With 100 bytes and `at` 90, a request for 20 exceeds the 10 left and is refused.
  if (size > source->bytes.size() - source->at) png_error(png, "the file ends early");
  std::memcpy(out, source->bytes.data() + source->at, size);
  source->at += size;
}

// libpng requires that an error handler never return; the message is dropped and the jump lands at
// the setjmp in readPng().
[[noreturn]] void stopReading(png_structp png, png_const_charp) { png_longjmp(png, 1); }

struct ReadStructs {
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_infop end = nullptr;
  ReadStructs(const ReadStructs&) = delete;
  ReadStructs& operator=(const ReadStructs&) = delete;
  ReadStructs() = default;
  ~ReadStructs() {
    // Runs on each way out of readPng(), so it must cope with structs that were never created:
    // libpng takes null for those.
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, end ? &end : nullptr);
  }
};

// The matrix type OpenCV's decoder makes of a PNG of this kind for `flags`.
int matrixType(int colorType, int bitDepth, bool transparency, int flags) {
  if (flags != kUnchanged) return flags == kColour ? CV_8UC3 : CV_8UC1;
  int channels = 1;
  if (colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_PALETTE) {
    channels = transparency ? 4 : 3;
  } else if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA || colorType == PNG_COLOR_TYPE_RGB_ALPHA) {
    channels = 4;
  }
  return CV_MAKETYPE(bitDepth == 16 ? CV_16U : CV_8U, channels);
}

// libpng leaves by longjmp on failure, back into this frame: everything with a destructor was
// made before setjmp or lives with the caller.
bool readPng(Source& source, int flags, cv::Mat& out, std::vector<png_bytep>& rows,
             std::vector<std::uint8_t>& exif) {
  ReadStructs s;
  s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, stopReading, ignoreWarning);
  if (!s.png) return false;
  s.info = png_create_info_struct(s.png);
  s.end = png_create_info_struct(s.png);
  // setjmp answers 0 when first called and 1 when stopReading() jumps back, so a libpng error
  // further down ends in this same `return false`, with `s` still cleaned up.
  if (!s.info || !s.end || setjmp(png_jmpbuf(s.png))) return false;
  png_set_read_fn(s.png, &source, readBytes);
  png_read_info(s.png, s.info);
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0;
  png_get_IHDR(s.png, s.info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
  // Only whether this count is above 0 matters: it gives an unchanged RGB or palette picture its
  // fourth channel. Grey files are not asked, so their transparent shade is ignored.
  int transparentEntries = 0;
  if (colorType == PNG_COLOR_TYPE_RGB || colorType == PNG_COLOR_TYPE_PALETTE) {
    png_bytep alphas = nullptr;
    png_color_16p transparentColour = nullptr;
    png_get_tRNS(s.png, s.info, &alphas, &transparentEntries, &transparentColour);
  }
  out.create(static_cast<int>(height), static_cast<int>(width),
             matrixType(colorType, bitDepth, transparentEntries > 0, flags));
  const bool colour = out.channels() > 1;

  if (out.depth() == CV_8U && bitDepth == 16) {
    png_set_strip_16(s.png);
  } else if constexpr (std::endian::native == std::endian::little) {
    // PNG stores 16-bit samples high byte first. Files of 8 bits or less come through here too,
    // but libpng swaps nothing for them.
    png_set_swap(s.png);
  }
  if (out.channels() < 4) {
    png_set_strip_alpha(s.png);
  } else {
    png_set_tRNS_to_alpha(s.png);
  }
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(s.png);
  const bool colourFile = (colorType & PNG_COLOR_MASK_COLOR) != 0;
  // Packed samples must become whole bytes to fit the matrix; they are also scaled to the full
  // range, so a 1-bit 1 becomes 255.
  if (!colourFile && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(s.png);
  if (colourFile && colour) {
    png_set_bgr(s.png);
  } else if (colour) {
    png_set_gray_to_rgb(s.png);
  } else {
    // The 1 converts coloured pixels without warning or error; blue gets the remaining weight,
    // 0.114.
    png_set_rgb_to_gray(s.png, 1, 0.299, 0.587);
  }
  png_set_interlace_handling(s.png);
  // Fixes the row layout, so the transformations must all be set by now; a row then has as many
  // bytes as a matrix row holds pixels for.
  png_read_update_info(s.png, s.info);
  rows.resize(height);
  // libpng writes straight into the matrix, whatever its row stride.
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = out.ptr(static_cast<int>(y));
  png_read_image(s.png, rows.data());
  // Metadata stored after the image data lands in `s.end`, which is why EXIF is looked for in both
  // places below.
  png_read_end(s.png, s.end);

  png_uint_32 exifSize = 0;
  png_bytep exifBytes = nullptr;
  if (png_get_valid(s.png, s.info, PNG_INFO_eXIf)) {
    png_get_eXIf_1(s.png, s.info, &exifSize, &exifBytes);
  } else if (png_get_valid(s.png, s.end, PNG_INFO_eXIf)) {
    png_get_eXIf_1(s.png, s.end, &exifSize, &exifBytes);
  }
  // Copied, because libpng's own block is freed with `s` on return.
  if (exifBytes) exif.assign(exifBytes, exifBytes + exifSize);
  return true;
}

// The orientation an EXIF block (TIFF layout) gives its picture: the first orientation entry of
// the first directory, read as far as the block goes; 0 when there is none.
int exifOrientation(const std::vector<std::uint8_t>& exif) {
  if (exif.size() < 2) return 0;
  const bool littleEndian = exif[0] == 'I' && exif[1] == 'I';
  const auto has = [&](std::size_t at, std::size_t size) { return at + size <= exif.size(); };
  const auto u16 = [&](std::size_t at) -> std::uint32_t {
    return littleEndian ? exif[at] | (exif[at + 1] << 8) : (exif[at] << 8) | exif[at + 1];
  };
  const auto u32 = [&](std::size_t at) -> std::uint32_t {
    return littleEndian ? u16(at) | (u16(at + 2) << 16) : (u16(at) << 16) | u16(at + 2);
  };
  constexpr std::uint32_t kTiffMark = 0x2a, kOrientationTag = 0x112;
  constexpr std::size_t kEntrySize = 12;
  if (!has(2, 2) || u16(2) != kTiffMark || !has(4, 4)) return 0;
  std::size_t at = u32(4);
  if (!has(at, 2)) return 0;
  const std::uint32_t entries = u16(at);
  at += 2;
  // The entry count comes from the file, so the block's real size bounds the loop as well.
  for (std::uint32_t i = 0; i < entries && has(at, 2); ++i, at += kEntrySize) {
    if (u16(at) != kOrientationTag) continue;
    // An entry is tag (2 bytes), type (2), count (4) and value (4); a 16-bit value sits in the
    // first two bytes of its field in either byte order.
    return has(at + 8, 2) ? static_cast<int>(u16(at + 8)) : 0;
  }
  return 0;
}

// Turns and mirrors the picture as its EXIF orientation says (1: as stored).
void applyOrientation(int orientation, cv::Mat& picture) {
  enum {
    kMirrored = 2,
    kUpsideDown,
    kFlipped,
    kTransposed,
    kTurnedRight,
    kTransverse,
    kTurnedLeft
  };
  // Values 5 to 8 swap width and height, then the flip completes the turn. For 6, rows 1 2 / 3 4
  // transpose to 1 3 / 2 4 and mirror to 3 1 / 4 2, a quarter turn clockwise.
  if (orientation >= kTransposed && orientation <= kTurnedLeft) cv::transpose(picture, picture);
  switch (orientation) {
    case kMirrored:
    case kTurnedRight:
      cv::flip(picture, picture, 1);
      break;
    case kUpsideDown:
    case kTransverse:
      cv::flip(picture, picture, -1);
      break;
    case kFlipped:
    case kTurnedLeft:
      cv::flip(picture, picture, 0);
      break;
    default:
      break;
  }
}

// ---- Writing

void appendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

// The length counts the data alone, while the checksum covers type and data.
void appendChunk(std::string& out, const char (&type)[5], const void* data, std::size_t size) {
  appendBigEndian(out, static_cast<std::uint32_t>(size));
  out.append(type, 4);
  out.append(static_cast<const char*>(data), size);
  // libdeflate answers its initial value for no buffer, so an empty chunk's data is left out.
  std::uint32_t crc = libdeflate_crc32(0, type, 4);
  if (size > 0) crc = libdeflate_crc32(crc, data, size);
  appendBigEndian(out, crc);
}

// The rows as PNG stores them before compression: each a filter byte, then its samples in
// red-green-blue(-alpha) order, each told as the difference from the same sample of the pixel
// to its left (filter 1) or of the row above (filter 2).
void filterRows(const cv::Mat& pixels, int channelsKept, bool fromAbove,
                std::vector<std::uint8_t>& rows) {
  const int width = pixels.cols;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * channelsKept;
  rows.resize((rowBytes + 1) * pixels.rows);
  // PNG takes the row above the first one as zeros.
  std::vector<std::uint8_t> above(rowBytes, 0), here(rowBytes);
  const int channels = pixels.channels();
  for (int y = 0; y < pixels.rows; ++y) {
    const std::uint8_t* source = pixels.ptr(y);
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* pixel = source + static_cast<std::size_t>(x) * channels;
      std::uint8_t* kept = &here[static_cast<std::size_t>(x) * channelsKept];
      if (channelsKept == 1) {
        kept[0] = pixel[0];
      } else {
        kept[0] = pixel[2];
        kept[1] = pixel[1];
        kept[2] = pixel[0];
        if (channelsKept == 4) kept[3] = pixel[3];
      }
    }
    std::uint8_t* row = &rows[(rowBytes + 1) * y];
    if (fromAbove) {
      row[0] = 2;
      // Differences wrap modulo 256 and the reader's sum wraps back: 5 above 10 is stored as 251,
      // and 251 + 10 = 261 gives 5 again.
      for (std::size_t i = 0; i < rowBytes; ++i)
        row[1 + i] = static_cast<std::uint8_t>(here[i] - above[i]);
    } else {
      row[0] = 1;
      const auto step = static_cast<std::size_t>(channelsKept);
      // The first pixel has no left neighbour, so its samples are stored as they are.
      for (std::size_t i = 0; i < step; ++i) row[1 + i] = here[i];
      for (std::size_t i = step; i < rowBytes; ++i) {
        row[1 + i] = static_cast<std::uint8_t>(here[i] - here[i - step]);
      }
    }
    // Keeps the unfiltered samples for the next row's differences; the other buffer is wholly
    // overwritten.
    above.swap(here);
  }
}

// What a thread keeps from one picture to the next: a writer encodes picture after picture of
// one size, and fresh buffers of a few megabytes cost more in new pages than the compression.
struct Scratch {
  std::vector<std::uint8_t> rows;
  std::vector<std::uint8_t> compressed;
  int level = 0;
  std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor{
      nullptr, libdeflate_free_compressor};

  libdeflate_compressor* compressorAt(int wanted) {
    // A libdeflate compressor is tied to its level, so a new level needs a new one. A failed
    // allocation leaves null and is tried again on the next call.
    if (!compressor || level != wanted) {
      compressor.reset(libdeflate_alloc_compressor(wanted));
      level = wanted;
    }
    return compressor.get();
  }
};

}  // namespace

cv::Mat decodePng(const std::vector<std::uint8_t>& bytes, int flags) {
  Source source{bytes};
  cv::Mat pixels;
  std::vector<png_bytep> rows;
  std::vector<std::uint8_t> exif;
  if (!readPng(source, flags, pixels, rows, exif)) return {};
  // An unchanged read keeps the pixels as stored, orientation included.
  if (flags != kUnchanged && !exif.empty()) applyOrientation(exifOrientation(exif), pixels);
  return pixels;
}

// `bytes` is replaced on success and left as it was when a Problem is returned before the file is
// assembled.
Problem encodePng(const cv::Mat& pixels, std::string& bytes, const PngStyle& style) {
  if (pixels.empty()) return Problem("an empty picture");
  if (pixels.depth() != CV_8U || pixels.channels() == 2) {
    return Problem("not 8-bit grey or colour pixels");
  }
  const int channels = pixels.channels();
  const int kept = channels == 4 && style.fourthByteIsPadding ? 3 : channels;
  thread_local Scratch scratch;
  filterRows(pixels, kept, style.rowsAsDifferenceFromAbove, scratch.rows);
  libdeflate_compressor* compressor = scratch.compressorAt(style.compressionLevel);
  if (!compressor) return Problem("out of memory");
  // Sized for the worst case; only the first `size` bytes are meaningful afterwards.
  scratch.compressed.resize(libdeflate_zlib_compress_bound(compressor, scratch.rows.size()));
  const std::size_t size =
      libdeflate_zlib_compress(compressor, scratch.rows.data(), scratch.rows.size(),
                               scratch.compressed.data(), scratch.compressed.size());
  if (size == 0) return Problem("cannot compress the picture");

  constexpr int kGrey = 0, kRgb = 2, kRgba = 6;
  // Bytes 10 to 12 stay 0: deflate compression, the standard filter set, no interlacing.
  std::uint8_t header[13] = {};
  for (int i = 0; i < 4; ++i) {
    header[i] = static_cast<std::uint8_t>(pixels.cols >> (24 - 8 * i));
    header[4 + i] = static_cast<std::uint8_t>(pixels.rows >> (24 - 8 * i));
  }
  header[8] = 8;  // bits a sample
  header[9] = kept == 1 ? kGrey : kept == 3 ? kRgb : kRgba;
  constexpr std::size_t kChunkFrame = 12;  // length, type, checksum
  // The exact file size, 57 + `size` bytes, so the appends below need no reallocation.
  bytes.reserve(8 + 3 * kChunkFrame + sizeof header + size);
  bytes.assign("\x89PNG\r\n\x1a\n", 8);
  appendChunk(bytes, "IHDR", header, sizeof header);
  appendChunk(bytes, "IDAT", scratch.compressed.data(), size);
  appendChunk(bytes, "IEND", nullptr, 0);
  return Problem::none();
}

}  // namespace platform
