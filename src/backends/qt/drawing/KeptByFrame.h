#pragma once

namespace qtbackend {

// Ends a frame for what a cache keeps from frame to frame, in a map whose values say whether
// the frame `used` them: those are kept (and count as unused for the next frame), the others
// forgotten.
template <typename Map>
void forgetUnused(Map& kept) {
  for (auto it = kept.begin(); it != kept.end();) {
    if (it->second.used) {
      it->second.used = false;
      ++it;
    } else {
      it = kept.erase(it);
    }
  }
}

}  // namespace qtbackend
