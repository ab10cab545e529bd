// Braille character art of the graphics modes, for terminals without
// pixels: each character cell's block of pixels (8x14 or 8x8) becomes one
// Unicode braille pattern of 2x4 dots, a dot lit when any pixel of its
// sub-block is lit, shown in the cell's most common non-black colour.
#pragma once

#include <cstdint>

#include "console/screen.h"

namespace corvan {

struct BrailleCell {
  // U+2800 plus the dot bits; U+2800 itself is the empty pattern.
  char32_t glyph = 0x2800;
  // The colour number of the dots; 0 when none is lit.
  uint8_t colour = 0;
  bool operator==(const BrailleCell&) const = default;
};

// The braille pattern of the pixels under one 1-based cell of the screen.
BrailleCell BrailleForCell(const Screen& screen, int row, int column);

}  // namespace corvan
