#pragma once

#include <memory>

namespace platform {

// An object's own pointer as its own class, for a class that inherits shared_from_this() from
// a base: what a callback posted to a queue or a timer holds, strongly or weakly.
template <typename T>
std::shared_ptr<T> sharedSelf(T* object) {
  return std::static_pointer_cast<T>(object->shared_from_this());
}

template <typename T>
std::weak_ptr<T> weakSelf(T* object) {
  return sharedSelf(object);
}

}  // namespace platform
