#pragma once

#include <cstdint>
#include <filesystem>
#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// What a movie file holds, read back with FFmpeg as a player would.
struct MovieInfo {
  std::string videoCodec;  // "h264", "webp"; empty without a picture
  std::string audioCodec;  // "aac"; empty without sound
  double framesPerSecond = 0;
  int width = 0;
  int height = 0;
  double duration = 0;  // seconds, of the whole file
  int framesDecoded = 0;
};

// Nothing when FFmpeg cannot open the file or decode a single frame.
std::optional<MovieInfo> probeMovie(const std::filesystem::path& file);

// A decoded picture: 8-bit R, G, B.
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

// The frame on screen at `time` seconds, scaled to `width` x `height`.
std::optional<RgbPicture> frameAt(const std::filesystem::path& file, double time, int width,
                                  int height);

// The decoder's own luma plane of the frame on screen at `time` seconds, unscaled.
std::optional<cv::Mat> lumaAt(const std::filesystem::path& file, double time);

// Mean absolute difference of two pictures of one size, in levels (0-255).
double meanDifference(const RgbPicture& a, const RgbPicture& b);

// Loudness of samples in [-1, 1] in dB below full scale (RMS).
double decibels(const std::vector<float>& samples, std::size_t from, std::size_t to);

}  // namespace testing_support
