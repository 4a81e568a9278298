#pragma once

// Where a ghost lies relative to the viewer's line of sight, recomputed from the device's
// orientation. A plain value: readers get a copy.
struct SVGhostPosition {
  bool isOut = false;  // outside the field of view; x and y are then stale
  double x = 0;        // picture pixels from the frame centre to the ghost's centre
  double y = 0;
  double dist = 0;     // distance from the viewer
  double angle = 0;    // radians from the line of sight; in view when -pi/4 < angle < pi/4
  double hauteur = 0;  // height in the device frame
};
