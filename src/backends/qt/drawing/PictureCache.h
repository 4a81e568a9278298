#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace qtbackend {

// What the screens draw frame after frame without change (the instruments' art, badges,
// icons, their texts) kept as it came out at the painter's pixels, so that a frame only copies
// it into place. Something is kept from its second drawing on, so pictures new every frame (the
// live picture) cost nothing here, and forgotten after a frame that did not draw it.
//
// The kept drawing is made with the painter's own transform, moved by whole pixels, so a copy
// puts the same pixels where drawing it again would.
class PictureCache {
 public:
  // Identifies a drawing: what is drawn (a picture's id, a text's hash) and its kind.
  struct Source {
    std::uint64_t id;
    int kind;
    auto operator<=>(const Source&) const = default;
  };

  // Draws with `paint` (called on a painter set up like `painter`, without its clip and
  // opacity, which apply when the result is copied) what covers `bounds` of `painter`'s
  // logical coordinates. False when it did not draw: the painter turns or flips what it draws,
  // or `source` was not drawn in the previous frame; the caller draws it itself then.
  bool draw(QPainter& painter, const Source& source, const QRectF& bounds,
            const std::function<void(QPainter&)>& paint);
  // Ends a frame: what it did not draw is forgotten.
  void endFrame();
  std::size_t size() const { return kept_.size(); }

 private:
  // A drawing at a size and at a position within a pixel.
  struct Key {
    Source source;
    double width, height, offsetX, offsetY;
    auto operator<=>(const Key&) const = default;
  };
  struct Kept {
    QImage drawn;  // null until drawn a second time
    // The parts of `drawn` with anything but transparent pixels, so that the rest (most of a
    // frame around the picture, say) is not copied over and over to no effect.
    std::vector<QRect> parts;
    bool used = true;
  };
  // Runs of tiles of `drawn` that hold a pixel not wholly transparent, a tile row at a time.
  static std::vector<QRect> visibleParts(const QImage& drawn);
  std::map<Key, Kept> kept_;
};

}  // namespace qtbackend
