// The pixel-block to braille-pattern mapping.
#include "host/graphics/braille_art.h"

#include <array>

namespace corvan {
namespace {

constexpr int kCellWidth = 8;
constexpr char32_t kBrailleBlank = 0x2800;
// Dot bits of the braille block, by dot row (0-3) and dot column (0-1).
constexpr uint8_t kDotBits[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

}  // namespace

// Splits the cell into 4 rows and 2 columns of sub-blocks (rows of 3 or 4
// pixels in an 8x14 cell) and counts the colours of the lit pixels.
BrailleCell BrailleForCell(const Screen& screen, int row, int column) {
  const int height = screen.cell_height();
  const int top = (row - 1) * height;
  const int left = (column - 1) * kCellWidth;
  std::array<int, 16> counts{};
  uint8_t dots = 0;
  for (int dot_row = 0; dot_row < 4; ++dot_row) {
    for (int y = top + dot_row * height / 4; y < top + (dot_row + 1) * height / 4; ++y) {
      for (int x = left; x < left + kCellWidth; ++x) {
        const uint8_t colour = screen.Pixel(x, y) & 15;
        if (colour == 0) continue;
        ++counts[colour];
        dots |= kDotBits[dot_row][(x - left) / (kCellWidth / 2)];
      }
    }
  }
  BrailleCell cell{kBrailleBlank + dots, 0};
  for (size_t colour = 1; colour < counts.size(); ++colour) {
    if (counts[colour] > counts[cell.colour]) cell.colour = static_cast<uint8_t>(colour);
  }
  return cell;
}

}  // namespace corvan
