// The cell writer: places a run of characters, all in one attribute, straight
// into the text page as consecutive cells, without moving the cursor and
// without touching the current colour. The run is linear within the page:
// past column 80 it goes on at column 1 of the next row. The screen has no
// retrace to wait for, so the synchronised and the direct write are one
// operation here, and the model holds the single text page 0.
#pragma once

#include <cstdint>
#include <string>

#include "console/console.h"

namespace corvan {

// Writes text from (row, col) of page in the low byte of attribute. Cells
// beyond the page are dropped; a page other than 0 is not shown and is not
// written. no_wait asks for no retrace wait, which is never needed here.
void PutCells(Console& console, const std::string& text, const int16_t& row, const int16_t& col,
              const int16_t& attribute, const int16_t& page, const int16_t& no_wait);

}  // namespace corvan
