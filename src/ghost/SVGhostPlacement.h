#pragma once

#include <optional>

#include "ghost/SVGhostPosition.h"
#include "platform/ui/Geometry.h"

// The geometry that turns a ghost's fixed place around the viewer and the device's orientation
// into its position in the camera picture and on the radar.
class SVGhostPlacement {
 public:
  // One orientation sample: gravity components in g, magnetic heading in degrees.
  struct Pose {
    double gx = 0;
    double gz = 0;
    double heading = 0;
  };
  // A ghost's place: distance, bearing (radians) and height.
  struct Place {
    double dist = 0;
    double angle = 0;
    double hauteur = 0;
  };

  // The position for this pose; out of view it keeps `previous.x` and `previous.y`.
  // Nothing when the result is not a number, so that one bad sample cannot poison the record.
  static std::optional<SVGhostPosition> place(const Pose& pose, const Place& place,
                                              const SVGhostPosition& previous);

  // Centre of the ghost's radar dot on a radar view of the given centre and size.
  static platform::Point radarDotCenter(const SVGhostPosition& position, platform::Point center,
                                        platform::Size size);
  // The side the ghost lies on: -1 for a positive bearing, 1 otherwise.
  static int side(const SVGhostPosition& position) { return position.angle > 0 ? -1 : 1; }
};
