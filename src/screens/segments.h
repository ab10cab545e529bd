// Screens are drawn as lists of text segments: each one placed at a row and
// column (or right after the previous segment), coloured by a colour slot,
// and written with or without a line end.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "launcher/program.h"

namespace corvan {

// Column value of a segment that follows the previous one on its row.
inline constexpr int16_t kFollow = 0;

// Slot value of a segment written in the console's current colour.
inline constexpr int kCurrentColour = 0;

struct Segment {
  int16_t row;
  int16_t column;  // kFollow: continues at the cursor
  int slot;        // colour slot 1-7, or kCurrentColour
  std::string_view text;
  bool line_end;
};

// Writes the segments in order.
void DrawSegments(Program& program, std::span<const Segment> segments);

}  // namespace corvan
