// Resizing frames for the terminal's cells without losing thin strokes.
#include "host/graphics/frame_fit.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace corvan {
namespace {

// The source pixels [first, last) a target pixel takes along one side of
// source_size pixels shown as target_size: its block when the side
// shrinks, the pixel under its centre when it grows or stays.
struct Span {
  int first;
  int last;
};

Span SourceSpan(int target, int source_size, int target_size) {
  if (target_size >= source_size) {
    const int centre =
        static_cast<int>((2 * int64_t{target} + 1) * source_size / (2 * int64_t{target_size}));
    return {centre, centre + 1};
  }
  const int first = static_cast<int>(int64_t{target} * source_size / target_size);
  const int last = static_cast<int>((int64_t{target} + 1) * source_size / target_size);
  return {first, std::max(last, first + 1)};
}

}  // namespace

// Counts the colours of each block; black only when nothing in it is lit.
Frame FitFrame(const Frame& frame, int width, int height) {
  Frame fitted{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, 0)};
  for (int y = 0; y < height; ++y) {
    const Span rows = SourceSpan(y, frame.height, height);
    for (int x = 0; x < width; ++x) {
      const Span columns = SourceSpan(x, frame.width, width);
      std::array<int, 16> counts{};
      for (int source_y = rows.first; source_y < rows.last; ++source_y) {
        for (int source_x = columns.first; source_x < columns.last; ++source_x) {
          ++counts[frame.At(source_x, source_y) & 15];
        }
      }
      uint8_t colour = 0;
      for (size_t candidate = 1; candidate < counts.size(); ++candidate) {
        if (counts[candidate] > counts[colour] || (colour == 0 && counts[candidate] > 0)) {
          colour = static_cast<uint8_t>(candidate);
        }
      }
      fitted.pixels[static_cast<size_t>(y) * width + x] = colour;
    }
  }
  return fitted;
}

Frame FitFrameToCells(const Frame& frame, int cell_width, int cell_height) {
  const int width = kColumns * cell_width, height = kRows * cell_height;
  if (width == frame.width && height == frame.height) return frame;
  return FitFrame(frame, width, height);
}

}  // namespace corvan
