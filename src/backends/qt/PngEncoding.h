#pragma once

#include <QImage>
#include <optional>
#include <string>

namespace qtbackend {

// A drawn picture (RGB32) as PNG bytes, made for speed: zlib's fastest level over rows each
// told as the difference from the row above, which compresses the window's pictures almost as
// well as trying every filter on every row in half the time. The reason when it cannot.
std::optional<std::string> encodePng(const QImage& picture, std::string& bytes);

}  // namespace qtbackend
