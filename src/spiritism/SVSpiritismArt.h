#pragma once

#include <memory>

#include "platform/imaging/Image.h"

// The spiritism screen's pictures, drawn once at twice the screen's point size: the candle-lit
// board behind everything, the NO-to-YES scale with its planchette cursor, and the record
// button on its plate.
class SVSpiritismArt {
 public:
  using Picture = std::shared_ptr<const platform::Image>;

  // Drawn once, on first use.
  static const SVSpiritismArt& shared();

  // Draws every picture anew.
  SVSpiritismArt();

  Picture board;
  Picture slideScale;
  Picture slideCursor;
  Picture recordButton;
};
