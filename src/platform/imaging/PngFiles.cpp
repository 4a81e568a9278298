#include "platform/imaging/PngFiles.h"

#include <png.h>
#include <zlib.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

constexpr int kUnchanged = -1;
constexpr int kColour = 1;

void ignoreWarning(png_structp, png_const_charp) {}

// ---- Reading

struct Source {
  const std::vector<std::uint8_t>& bytes;
  std::size_t at = 0;
};

void readBytes(png_structp png, png_bytep out, png_size_t size) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (size > source->bytes.size() - source->at) png_error(png, "the file ends early");
  std::memcpy(out, source->bytes.data() + source->at, size);
  source->at += size;
}

[[noreturn]] void stopReading(png_structp png, png_const_charp) { png_longjmp(png, 1); }

struct ReadStructs {
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_infop end = nullptr;
  ReadStructs(const ReadStructs&) = delete;
  ReadStructs& operator=(const ReadStructs&) = delete;
  ReadStructs() = default;
  ~ReadStructs() {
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
  if (!s.info || !s.end || setjmp(png_jmpbuf(s.png))) return false;
  png_set_read_fn(s.png, &source, readBytes);
  png_read_info(s.png, s.info);
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0;
  png_get_IHDR(s.png, s.info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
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
    png_set_swap(s.png);
  }
  if (out.channels() < 4) {
    png_set_strip_alpha(s.png);
  } else {
    png_set_tRNS_to_alpha(s.png);
  }
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(s.png);
  const bool colourFile = (colorType & PNG_COLOR_MASK_COLOR) != 0;
  if (!colourFile && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(s.png);
  if (colourFile && colour) {
    png_set_bgr(s.png);
  } else if (colour) {
    png_set_gray_to_rgb(s.png);
  } else {
    png_set_rgb_to_gray(s.png, 1, 0.299, 0.587);
  }
  png_set_interlace_handling(s.png);
  png_read_update_info(s.png, s.info);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = out.ptr(static_cast<int>(y));
  png_read_image(s.png, rows.data());
  png_read_end(s.png, s.end);

  png_uint_32 exifSize = 0;
  png_bytep exifBytes = nullptr;
  if (png_get_valid(s.png, s.info, PNG_INFO_eXIf)) {
    png_get_eXIf_1(s.png, s.info, &exifSize, &exifBytes);
  } else if (png_get_valid(s.png, s.end, PNG_INFO_eXIf)) {
    png_get_eXIf_1(s.png, s.end, &exifSize, &exifBytes);
  }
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
  for (std::uint32_t i = 0; i < entries && has(at, 2); ++i, at += kEntrySize) {
    if (u16(at) != kOrientationTag) continue;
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

struct Encoding {
  std::string* bytes;
  char failure[200] = {};
};

void append(png_structp png, png_bytep data, png_size_t size) {
  auto* encoding = static_cast<Encoding*>(png_get_io_ptr(png));
  encoding->bytes->append(reinterpret_cast<const char*>(data), size);
}

void flushNothing(png_structp) {}

[[noreturn]] void stopWriting(png_structp png, png_const_charp message) {
  auto* encoding = static_cast<Encoding*>(png_get_error_ptr(png));
  std::snprintf(encoding->failure, sizeof encoding->failure, "%s", message);
  png_longjmp(png, 1);
}

// As readPng: nothing here has a destructor to skip.
bool writePng(const cv::Mat& pixels, const PngStyle& style, Encoding& encoding) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &encoding, stopWriting, ignoreWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, &encoding, append, flushNothing);
  png_set_filter(png, PNG_FILTER_TYPE_BASE,
                 style.rowsAsDifferenceFromAbove ? PNG_FILTER_UP : PNG_FILTER_SUB);
  png_set_compression_level(png, Z_BEST_SPEED);
  png_set_compression_strategy(png, style.runLengthMatching ? Z_RLE : Z_DEFAULT_STRATEGY);
  const int channels = pixels.channels();
  const int colorType = channels == 1                                ? PNG_COLOR_TYPE_GRAY
                        : channels == 3 || style.fourthByteIsPadding ? PNG_COLOR_TYPE_RGB
                                                                     : PNG_COLOR_TYPE_RGBA;
  png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.cols),
               static_cast<png_uint_32>(pixels.rows), 8, colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  png_set_bgr(png);
  if (channels == 4 && style.fourthByteIsPadding) png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (int y = 0; y < pixels.rows; ++y) png_write_row(png, const_cast<png_bytep>(pixels.ptr(y)));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

cv::Mat decodePng(const std::vector<std::uint8_t>& bytes, int flags) {
  Source source{bytes};
  cv::Mat pixels;
  std::vector<png_bytep> rows;
  std::vector<std::uint8_t> exif;
  if (!readPng(source, flags, pixels, rows, exif)) return {};
  if (flags != kUnchanged && !exif.empty()) applyOrientation(exifOrientation(exif), pixels);
  return pixels;
}

std::optional<std::string> encodePng(const cv::Mat& pixels, std::string& bytes,
                                     const PngStyle& style) {
  if (pixels.empty()) return "an empty picture";
  if (pixels.depth() != CV_8U || pixels.channels() == 2) return "not 8-bit grey or colour pixels";
  bytes.clear();
  Encoding encoding{&bytes};
  if (!writePng(pixels, style, encoding))
    return encoding.failure[0] ? std::string(encoding.failure) : std::string("out of memory");
  return std::nullopt;
}

}  // namespace platform
