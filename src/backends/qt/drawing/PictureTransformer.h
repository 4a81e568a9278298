#pragma once

#include <QPainter>
#include <QRectF>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/imaging/Image.h"

namespace qtbackend {

// Draws a premultiplied RGBA picture (red first) turned or scaled onto an RGB32 or
// premultiplied ARGB32 image in one pass on the calling thread: the toolkit spreads every such
// drawing over its worker threads, and waking them costs more than the drawing at the sizes of the
// window's dials. Bilinear sampling at pixel centres, the outline smoothed by the share of each
// pixel it covers, faded by the painter's opacity. The pixels come within a few levels of the
// toolkit's, not to the level, so snapshots and movies leave these drawings to the toolkit.
class PictureTransformer {
 public:
  // Draws an RGBA picture. False when it cannot (the painter clips or blends otherwise, or does
  // not paint on such an image): the caller draws it itself then.
  bool draw(QPainter& painter, const platform::Image& picture, const QRectF& rect);
  // Ends a frame: what it learnt of the pictures it did not draw is forgotten.
  void endFrame();

 private:
  // For each row of a picture, the columns whose samples may read a pixel that shows.
  using VisibleColumns = std::vector<std::pair<int, int>>;
  struct Kept {
    VisibleColumns columns;
    bool used = true;
  };
  const VisibleColumns& visibleColumns(const platform::Image& picture);
  std::map<std::uint64_t, Kept> kept_;  // by picture id
};

}  // namespace qtbackend
