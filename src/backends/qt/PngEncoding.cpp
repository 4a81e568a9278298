/*
 * Turns a picture into PNG bytes in memory through libpng. encodePng brings the picture to RGB32
 * and passes encodeRows an Encoding, which the callbacks reach through libpng's pointers: append
 * adds to the bytes, fail keeps the message and jumps back into encodeRows.
 */
#include "backends/qt/PngEncoding.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>

namespace qtbackend {
namespace {

// What libpng's callbacks reach: the bytes written so far and the failure, if one.
struct Encoding {
  std::string* bytes;
  char failure[200] = {};
};

void append(png_structp png, png_bytep data, png_size_t size) {
  auto* encoding = static_cast<Encoding*>(png_get_io_ptr(png));
  encoding->bytes->append(reinterpret_cast<const char*>(data), size);
}

void flushNothing(png_structp) {}

// libpng requires that an error handler does not return. The message is copied first, cut to 199
// characters if longer, because encodePng reads it after the jump.
[[noreturn]] void fail(png_structp png, png_const_charp message) {
  auto* encoding = static_cast<Encoding*>(png_get_error_ptr(png));
  std::snprintf(encoding->failure, sizeof encoding->failure, "%s", message);
  png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// libpng leaves by longjmp on failure: nothing here has a destructor to skip.
bool encodeRows(const QImage& picture, Encoding& encoding) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &encoding, fail, ignoreWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // A failure in the calls below comes back here with setjmp nonzero, and the structs are freed on
  // this one path. A null info is caught before setjmp is reached.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, &encoding, append, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width()),
               static_cast<png_uint_32>(picture.height()), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_compression_level(png, Z_BEST_SPEED);
  png_write_info(png, info);
  // RGB32 pixels are blue, green, red and an unused byte in memory.
  png_set_bgr(png);
  // When writing, this drops the fourth byte of each pixel, so four bytes in memory become three
  // in the file.
  png_set_filler(png, 0, PNG_FILLER_AFTER);
  for (int y = 0; y < picture.height(); ++y)
    png_write_row(png, const_cast<png_bytep>(picture.constScanLine(y)));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::optional<std::string> encodePng(const QImage& picture, std::string& bytes) {
  const QImage rgb = picture.format() == QImage::Format_RGB32
                         ? picture
                         : picture.convertToFormat(QImage::Format_RGB32);
  // Checked before the clear, so a null picture leaves the caller's bytes as they were; a later
  // failure can leave part of a PNG in them.
  if (rgb.isNull()) return "an empty picture";
  bytes.clear();
  Encoding encoding{&bytes};
  if (!encodeRows(rgb, encoding))
    return encoding.failure[0] ? std::string(encoding.failure) : std::string("out of memory");
  return std::nullopt;
}

}  // namespace qtbackend
