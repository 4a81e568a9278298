#pragma once

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <vector>

namespace qtbackend {

// Draws a grey picture (the live picture) stretched onto an opaque RGB32 image in one pass:
// the toolkit's smooth drawing of it converts the whole picture to colour every frame and
// samples it pixel by pixel. Sampling follows the toolkit's bilinear one (pixel centres,
// 16.16 fixed-point steps, 8-bit weights, the two rows blended first), within one grey level
// of it where the picture's edges fall between pixels (at whole-pixel scales the toolkit takes
// another path, within two levels). Pixels the picture only partly covers are blended by the
// share it covers. The column tables are kept while the picture's size and place stay.
class GreyPictureScaler {
 public:
  // Draws `grey` (Format_Grayscale8) stretched to `rect` of `painter`. False when it cannot
  // (the painter turns, is translucent, clips the picture or does not paint on an RGB32
  // image; the picture is narrowed): the caller draws it itself then.
  bool draw(QPainter& painter, const QImage& grey, const QRectF& rect);

 private:
  void prepareColumns(const QImage& grey, const QTransform& toPicture, const QRect& area,
                      const QRectF& shown);
  void drawRows(const QImage& grey, const QTransform& toPicture, QImage& target, const QRect& area,
                const QRectF& shown);

  // Per target column: the source column it starts from, the weights of it and the next one
  // (of 256, in the low and high halves), and how much of the pixel the picture covers (of
  // 255).
  std::vector<std::int32_t> leftColumn_, columnCover_;
  // Per target column: its source column counted from that of the first of its eight.
  std::vector<std::int32_t> withinEight_;
  std::vector<std::uint32_t> columnWeights_;
  // The row being drawn, blended between its two source rows, as pairs of neighbours.
  std::vector<std::uint32_t> pairs_;
  std::vector<std::uint32_t> stretched_;
  // What the column tables were made for.
  QTransform columnsFor_;
  QRect columnsArea_;
  QRectF columnsShown_;
  int columnsSource_ = 0;
};

}  // namespace qtbackend
