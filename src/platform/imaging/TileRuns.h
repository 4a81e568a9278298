#pragma once

#include <algorithm>

namespace platform {

// Walks a row of `width` values cut into tiles of `tileWidth`: calls `on(begin, count)` for
// each run of consecutive tiles for which `lit(tile)` holds and `off(begin, count)` for each
// run of the others, so that work on the lit parts of a row goes in as few calls as possible.
template <typename Lit, typename On, typename Off>
void forEachTileRun(int width, int tileWidth, Lit lit, On on, Off off) {
  for (int tile = 0; tile * tileWidth < width;) {
    const bool runLit = lit(tile);
    int end = tile + 1;
    while (end * tileWidth < width && lit(end) == runLit) ++end;
    const int begin = tile * tileWidth;
    const int count = std::min(end * tileWidth, width) - begin;
    if (runLit) {
      on(begin, count);
    } else {
      off(begin, count);
    }
    tile = end;
  }
}

}  // namespace platform
