#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <vector>

namespace platform {

// A Gaussian blur of a one-channel float picture, black beyond its edges, with its kernel and
// work buffers kept from call to call. Both passes add up mirrored pairs of taps on blocks of
// a row held in vector registers, on the widest vector unit the machine has.
//
// Rows are cut into tiles of kTileWidth values. A tile with nothing but black within the
// kernel's reach stays black without work, so a picture that is mostly black (the bright pass
// of a dim room) costs only its lit parts; callers may skip the black tiles of the output too.
class FloatGaussianBlur {
 public:
  static constexpr int kTileWidth = 64;

  // A kernel of sigma `sigma` reaching `reach` pixels either side.
  FloatGaussianBlur(double sigma, int reach);

  // `out` gets the blur of `in` (CV_32FC1); `out` must not be `in`.
  void apply(const cv::Mat& in, cv::Mat& out);

  // Whether the tile `tile` of row `y` of the last output is known to be black throughout.
  bool isBlackTile(int y, int tile) const { return outputLit_[tileIndex(y, tile)] == 0; }
  static int tilesAcross(int width) { return (width + kTileWidth - 1) / kTileWidth; }

 private:
  int reach() const { return static_cast<int>(weights_.size()) - 1; }
  // For each tile, how many of the rows above each row of `in` hold anything but black in it.
  void countLitRows(const cv::Mat& in);
  // Each pass over all rows, shared among OpenCV's threads, then over rows [begin, end).
  void blurColumns(const cv::Mat& in);
  void blurColumns(const cv::Mat& in, int begin, int end);
  void blurRows(cv::Mat& out);
  void blurRows(cv::Mat& out, int begin, int end);
  std::uint8_t& lit(std::vector<std::uint8_t>& tiles, int y, int tile) const {
    return tiles[tileIndex(y, tile)];
  }
  std::size_t tileIndex(int y, int tile) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(tiles_) +
           static_cast<std::size_t>(tile);
  }

  std::vector<float> weights_;                        // the centre tap, then each pair's
  int tiles_ = 0;                                     // per row
  std::vector<std::uint8_t> columnsLit_, outputLit_;  // per row and tile
  std::vector<int> litRowsAbove_;  // per tile, then per row: of its rows above, the lit ones
  cv::Mat columns_;                // after the vertical pass
  std::vector<float> zeros_;       // the rows beyond the top and bottom edges
};

}  // namespace platform
