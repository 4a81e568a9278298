#pragma once

#include <memory>

#include "platform/imaging/Image.h"

// The observer's instrument pictures, drawn once at twice the screen's point size so they stay
// crisp on the scaled window: radar disc, radar dot, needle and its gauge, EMF bar, direction
// arrows, panel, badges and button icons.
class SVInstrumentArt {
 public:
  using Picture = std::shared_ptr<const platform::Image>;

  static const SVInstrumentArt& shared();

  Picture radarDisc;
  Picture radarDot;
  Picture radarDotHighlighted;
  Picture gauge;
  Picture needle;
  Picture emfBar;
  Picture leftArrow;
  Picture rightArrow;
  Picture panel;
  Picture autoAdjust;
  Picture infoBadge;
  Picture cameraButton;
  Picture settingsButton;
  Picture spiritismButton;
  Picture frame;

 private:
  SVInstrumentArt();
};
