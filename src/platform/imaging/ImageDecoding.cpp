/*
 * Decodes PNG and BMP pictures from memory or from a file, reporting failures as text beside an
 * empty matrix. The format and size are first read from the header alone and held against the
 * accepted formats and the bounds, so an oversized claim is turned down before any decoder runs.
 * The bytes then go to the PNG decoder, the common BMP decoder or OpenCV's codecs, in that order
 * of preference.
 */
#include "platform/imaging/ImageDecoding.h"

#include <algorithm>
#include <iterator>
#include <opencv2/imgcodecs.hpp>
#include <optional>

#include "platform/imaging/BmpDecoding.h"
#include "platform/imaging/OpenCvFileIo.h"
#include "platform/imaging/PngFiles.h"
#include "platform/system/FileReading.h"

namespace platform {
namespace {

// The sides are 64 bits wide to hold both PNG's unsigned 32-bit values and BMP's signed ones; they
// may still be zero, negative or huge until decodeImage has checked them.
struct Claimed {
  ImageFormat format;
  std::int64_t width;
  std::int64_t height;
};

std::int64_t bigEndian32(const std::uint8_t* p) {
  return (std::int64_t{p[0]} << 24) | (std::int64_t{p[1]} << 16) | (std::int64_t{p[2]} << 8) | p[3];
}

// Builds the value from the last byte down, then subtracts 2^(8 * bytes) if the sign bit is set:
// four bytes of 0xff give 4294967295 - 4294967296 = -1. `bytes` must stay below 8 for the signed
// shift to hold.
std::int64_t littleEndian(const std::uint8_t* p, int bytes, bool isSigned) {
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
  if (isSigned && (p[bytes - 1] & 0x80))
    return static_cast<std::int64_t>(value) - (std::int64_t{1} << (8 * bytes));
  return static_cast<std::int64_t>(value);
}

// The format and size a file's header claims; nothing for a file of no accepted kind.
std::optional<Claimed> claimed(const std::vector<std::uint8_t>& b) {
  static const std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (b.size() >= 24 && std::equal(std::begin(kPng), std::end(kPng), b.begin()) &&
      std::equal(b.begin() + 12, b.begin() + 16, "IHDR")) {
    return Claimed{ImageFormat::Png, bigEndian32(&b[16]), bigEndian32(&b[20])};
  }
  if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M') {
    // The old core header has 16-bit sides; every later one 32-bit, the height signed.
    if (littleEndian(&b[14], 4, false) == 12) {
      return Claimed{ImageFormat::Bmp, littleEndian(&b[18], 2, false),
                     littleEndian(&b[20], 2, false)};
    }
    // A negative height only marks the row order, so its size is what counts; in 64 bits even
    // -2^31 has an absolute value. A negative width is kept and fails the bounds check.
    return Claimed{ImageFormat::Bmp, littleEndian(&b[18], 4, true),
                   std::abs(littleEndian(&b[22], 4, true))};
  }
  return std::nullopt;
}

const char* nameOf(ImageFormat format) { return format == ImageFormat::Png ? "PNG" : "BMP"; }

// PNG and the common BMPs are decoded here; any other BMP by OpenCV's codecs, or nothing with
// the reason in `problem` when they cannot be loaded.
cv::Mat decoded(const std::vector<std::uint8_t>& bytes, ImageFormat format, int flags,
                std::string& problem) {
  const bool plainFlags =
      flags == cv::IMREAD_UNCHANGED || flags == cv::IMREAD_GRAYSCALE || flags == cv::IMREAD_COLOR;
  if (format == ImageFormat::Png && plainFlags) return decodePng(bytes, flags);
  if (format == ImageFormat::Bmp) {
    // An empty matrix still counts as an answer here, so a damaged common BMP is not tried again
    // with OpenCV.
    if (auto bmp = decodeCommonBmp(bytes, flags)) return std::move(*bmp);
  }
  const OpenCvFileIo* io = openCvFileIo(&problem);
  return io ? io->decodePicture(bytes, flags) : cv::Mat();
}

}  // namespace

DecodedImage decodeImage(const std::vector<std::uint8_t>& bytes,
                         std::initializer_list<ImageFormat> accepted, int flags,
                         const ImageBounds& bounds) {
  std::string kinds;
  for (const ImageFormat format : accepted)
    kinds += std::string(kinds.empty() ? "" : " or ") + nameOf(format);
  const auto header = claimed(bytes);
  if (!header || std::find(accepted.begin(), accepted.end(), header->format) == accepted.end()) {
    return {{}, "not a " + kinds + " picture"};
  }
  // Both sides are compared before they are multiplied: two PNG sides near 2^32 would overflow the
  // 64-bit product.
  if (header->width <= 0 || header->height <= 0 || header->width > bounds.maxSide ||
      header->height > bounds.maxSide || header->width * header->height > bounds.maxPixels) {
    return {{},
            std::string(nameOf(header->format)) + " of " + std::to_string(header->width) + "x" +
                std::to_string(header->height) + " pixels, beyond the " +
                std::to_string(bounds.maxSide) + " a side and " +
                std::to_string(bounds.maxPixels / 1'000'000) + " million pixels read"};
  }
  try {
    std::string problem;
    cv::Mat pixels = decoded(bytes, header->format, flags, problem);
    // Tested before the empty matrix, which also results when the codecs cannot be loaded and
    // would then be reported as damage.
    if (!problem.empty()) {
      return {{},
              "a kind of " + std::string(nameOf(header->format)) +
                  " only OpenCV's codecs read: " + problem};
    }
    if (pixels.empty())
      return {{}, std::string("a damaged ") + nameOf(header->format) + " picture"};
    // An empty error text is what marks success; readImageFile relies on it.
    return {std::move(pixels), ""};
  } catch (const cv::Exception&) {
    // Only OpenCV's own exceptions become a damaged picture; others pass on to the caller.
    return {{}, std::string("a damaged ") + nameOf(header->format) + " picture"};
  }
}

DecodedImage readImageFile(const std::filesystem::path& file,
                           std::initializer_list<ImageFormat> accepted, int flags,
                           const ImageBounds& bounds) {
  // No picture within the bounds takes more than four bytes a pixel, even uncompressed.
  const FileBytes read =
      readBoundedFile(file, static_cast<std::uintmax_t>(bounds.maxPixels) * 4 + 4096);
  if (read.outcome == FileBytes::Outcome::Missing) return {{}, "no picture at " + file.string()};
  if (!read) return {{}, read.error};
  DecodedImage decoded = decodeImage(read.bytes, accepted, flags, bounds);
  // decodeImage knows only bytes, so the file's name is put in front of its message here.
  if (!decoded.error.empty()) decoded.error = file.string() + ": " + decoded.error;
  return decoded;
}

}  // namespace platform
