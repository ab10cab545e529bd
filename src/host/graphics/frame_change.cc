// Finding and cutting out the changed part of a frame.
#include "host/graphics/frame_change.h"

#include <algorithm>

namespace corvan {

// Scans every pixel once, widening the rectangle around the differences.
std::optional<PixelRect> ChangedRect(const Frame& shown, const Frame& next) {
  if (shown.width != next.width || shown.height != next.height) {
    return PixelRect{0, 0, next.width, next.height};
  }
  int left = next.width, right = -1, top = next.height, bottom = -1;
  for (int y = 0; y < next.height; ++y) {
    const size_t row = static_cast<size_t>(y) * next.width;
    for (int x = 0; x < next.width; ++x) {
      if (shown.pixels[row + x] == next.pixels[row + x]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = y;
    }
  }
  if (right < 0) return std::nullopt;
  return PixelRect{left, top, right - left + 1, bottom - top + 1};
}

// Copies the rectangle's rows.
Frame CropFrame(const Frame& frame, const PixelRect& rect) {
  Frame part{rect.width, rect.height, {}};
  part.pixels.reserve(static_cast<size_t>(rect.width) * rect.height);
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    const auto row = frame.pixels.begin() + static_cast<ptrdiff_t>(y) * frame.width + rect.x;
    part.pixels.insert(part.pixels.end(), row, row + rect.width);
  }
  return part;
}

}  // namespace corvan
