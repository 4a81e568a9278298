#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform {

class Image;

// An object of the app's own handed to a share sheet; only the app's activities know what it
// means (a marker that makes them eligible, for instance).
class ActivityObject {
 public:
  virtual ~ActivityObject() = default;
};

// One thing a share sheet shares: a picture, a text or an app object.
using ActivityItem =
    std::variant<std::shared_ptr<const Image>, std::string, std::shared_ptr<const ActivityObject>>;
using ActivityItems = std::vector<ActivityItem>;

}  // namespace platform
