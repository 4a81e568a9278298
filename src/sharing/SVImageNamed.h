#pragma once

#include <memory>
#include <string>

namespace platform {
class Image;
}

// The application's picture `name` (a PNG under images/ in the resources), or nullptr when
// there is none.
std::shared_ptr<const platform::Image> SVImageNamed(const std::string& name);
