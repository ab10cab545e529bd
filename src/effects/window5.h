// The frame routine of the title and exit screens. In the text mode it draws
// a double-line box around a rectangle of cells and blanks the inside, all in
// one attribute, by direct cell writes; in a graphics mode it draws a tunnel
// of nested rectangle outlines from the edge of the 640x330 drawing area
// inwards, in colours cycling from 9 to 14. Every call starts afresh.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace corvan {

// Draws the frame (mode 0) around rows top-bottom and columns left-right,
// writing the attribute used back into attribute; or (any other mode) the
// rectangle tunnel, each rectangle stepX and stepY further in, while limit
// is greater than the next rectangle's left edge.
void WINDOW5(Console& console, const int16_t& mode, const int16_t& limit, const int16_t& stepX,
             const int16_t& stepY, const int16_t& top, const int16_t& left, const int16_t& bottom,
             const int16_t& right, int16_t& attribute);

}  // namespace corvan
