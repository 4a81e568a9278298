/*
 * Copies a picture row by row into the part of the window's pixels it overlaps. The formats are
 * checked first, so a false return leaves the window untouched.
 */
#include "backends/qt/ShownPixels.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace qtbackend {
namespace {

void streamRow(const std::uint32_t* from, std::uint32_t* to, int count) {
  int x = 0;
#if defined(__x86_64__)
  constexpr int kPerStore = 4;
  constexpr std::uintptr_t kStoreAlignment = 16;
  // Streaming stores need a 16-byte aligned target, so single pixels go first. With 11 pixels and
  // a target 8 bytes past a boundary, 2 go singly, 8 in two stores and 1 through memcpy.
  for (; x < count && reinterpret_cast<std::uintptr_t>(to + x) % kStoreAlignment != 0; ++x)
    to[x] = from[x];
  for (; x + kPerStore <= count; x += kPerStore) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + x),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x)));
  }
#endif
  std::memcpy(to + x, from + x, static_cast<std::size_t>(count - x) * sizeof(std::uint32_t));
}

}  // namespace

bool copyIntoShownPixels(const QImage& picture, QImage& shown, QPoint place) {
  const auto format = shown.format();
  if (picture.format() != QImage::Format_RGB32 ||
      (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
       format != QImage::Format_ARGB32_Premultiplied))
    return false;
  // Placed at x = -10, the copy starts at source column 10 and window column 0. Without overlap
  // the loop runs no row and the result is still true.
  const QRect area = QRect(place, picture.size()) & shown.rect();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const auto* from = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y - place.y()));
    streamRow(from + (area.left() - place.x()),
              reinterpret_cast<std::uint32_t*>(shown.scanLine(y)) + area.left(), area.width());
  }
#if defined(__x86_64__)
  _mm_sfence();  // the streamed pixels are in memory before the server is told to read them
#endif
  return true;
}

}  // namespace qtbackend
