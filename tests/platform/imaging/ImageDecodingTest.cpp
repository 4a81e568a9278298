/*
 * Checks which pictures the decoder takes and the exact message for those it refuses, first from
 * memory and then from files. Most samples are encoded on the spot and then damaged or given false
 * sizes; the DICOM sample is read from the source tree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "platform/imaging/Image.h"
#include "platform/imaging/ImageDecoding.h"
#include "support/TemporaryFolder.h"

namespace {

using platform::ImageFormat;

std::vector<std::uint8_t> encoded(const std::string& extension, cv::Size size) {
  std::vector<std::uint8_t> bytes;
  cv::imencode(extension, cv::Mat(size, CV_8UC3, cv::Scalar(10, 20, 30)), bytes);
  return bytes;
}

// A PNG whose header claims `side` x `side` pixels, as a file of a few hundred bytes can.
std::vector<std::uint8_t> pngClaiming(std::uint32_t side) {
  std::vector<std::uint8_t> bytes = encoded(".png", {4, 4});
  for (int i = 0; i < 4; ++i) {
    // In a PNG the width stands at bytes 16 to 19 and the height at 20 to 23, highest byte first:
    // 25000 becomes 0, 0, 97, 168. The pixel data still belongs to a 4 by 4 picture.
    bytes[16 + i] = bytes[20 + i] = static_cast<std::uint8_t>(side >> (24 - 8 * i));
  }
  return bytes;
}

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // The empty braces are the end-of-stream iterator. A file that cannot be opened gives an empty
  // vector.
  return {std::istreambuf_iterator<char>(in), {}};
}

const std::filesystem::path kDicom = std::filesystem::path(UMBRASCOPE_SOURCE_DIR) /
                                     "fuzz/regressions/ShapeFuzzer/dicom_reader_aborts.bin";

TEST(ImageDecodingTest, OnlyAcceptedFormatsWithinBoundsAreDecoded) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::vector<ImageFormat> accepted;
    std::string error;  // empty: decoded
  };
  std::vector<std::uint8_t> truncated = encoded(".png", {64, 64});
  // 40 bytes keep the signature and the size header, which end at byte 33, but lose the picture
  // data. The format is still recognised, so the message speaks of damage.
  truncated.resize(40);
  // The two large sizes meet different limits: 25000 exceeds the 16384 a side, while 10000 is
  // within it but makes 100 million pixels.
  for (const Case& c : {
           Case{"png", encoded(".png", {8, 6}), {ImageFormat::Png}, ""},
           Case{"bmp", encoded(".bmp", {8, 6}), {ImageFormat::Png, ImageFormat::Bmp}, ""},
           Case{"bmp where only png",
                encoded(".bmp", {8, 6}),
                {ImageFormat::Png},
                "not a PNG picture"},
           Case{"dicom",
                fileBytes(kDicom),
                {ImageFormat::Png, ImageFormat::Bmp},
                "not a PNG or BMP picture"},
           Case{"25000 a side",
                pngClaiming(25000),
                {ImageFormat::Png},
                "PNG of 25000x25000 pixels, beyond the 16384 a side and 40 million pixels read"},
           Case{"10000 a side",
                pngClaiming(10000),
                {ImageFormat::Png},
                "PNG of 10000x10000 pixels, beyond the 16384 a side and 40 million pixels read"},
           Case{"truncated", truncated, {ImageFormat::Png}, "a damaged PNG picture"},
           Case{"empty", {}, {ImageFormat::Png}, "not a PNG picture"},
       }) {
    // The formats are passed as a braced list written out here, so a case must accept one or two
    // of them.
    const auto decoded =
        c.accepted.size() == 1
            ? platform::decodeImage(c.bytes, {c.accepted[0]}, cv::IMREAD_COLOR)
            : platform::decodeImage(c.bytes, {c.accepted[0], c.accepted[1]}, cv::IMREAD_COLOR);
    EXPECT_EQ(decoded.error, c.error) << c.name;
    // Pixels and an error exclude each other: exactly one of them is present.
    EXPECT_EQ(decoded.pixels.empty(), !c.error.empty()) << c.name;
  }
}

TEST(ImageDecodingTest, AFileFromOutsideIsRefusedWithItsName) {
  const testing_support::TemporaryFolder folder;
  const auto huge = folder.path() / "REF_SHARING_IMAGE.png";
  const auto bytes = pngClaiming(25000);
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // read.
  std::ofstream(huge, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  for (const auto& file : {huge, kDicom}) {
    std::string error;
    EXPECT_FALSE(platform::Image::fromFile(file, &error));
    // rfind from position 0 can match only at the start, so this tests that the message begins
    // with the file's path.
    EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
  }
}

}  // namespace
