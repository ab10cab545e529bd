// Sixel frames sent by change as opaque tiles. After the first frame (the
// whole of it, at the top-left corner), each change is sent as tiles: whole
// character cells, every pixel painted, each tile placed at its own cell.
// Terminals differ in how a new sixel image meets an old one (xterm lays it
// over, mlterm and xterm.js put it in the old one's place, transparent
// pixels become black in some): an opaque tile is right in all of them.
// A tile's height is a whole number of sixel bands (6 pixels) as well as of
// cells, so that no terminal rounds it into the cells below, and no tile
// reaches the terminal's last row, under which an image scrolls the screen:
// a change there is sent as the whole frame.
//
// The frame's size tells how its 80x25 cells divide it. Where a cell is
// not a whole number of pixels wide (screen_pixels.h), a terminal places
// an image at its cell's border rounded, and a tile would stand a pixel or
// more beside its place, further at every cell: tiles then run from the
// left edge, whole rows of cells. Where a cell is not a whole number of
// pixels high, every change is sent as the whole frame.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/frame.h"

namespace corvan {

// Cells from (column, row), 0-based, columns x rows large.
struct CellRect {
  int column = 0;
  int row = 0;
  int columns = 0;
  int rows = 0;
  bool operator==(const CellRect&) const = default;
};

// The tiles that cover every cell of next that differs from shown (frames
// of the same size, cells of cell_width x cell_height), all above row
// row_limit (0-based), each a whole number of sixel bands high. Empty when
// nothing changed; nullopt when a changed cell cannot be covered so.
std::optional<std::vector<CellRect>> ChangeTiles(const Frame& shown, const Frame& next,
                                                 int cell_width, int cell_height, int row_limit);

// The frame's pixels inside the tile as one sixel image, every pixel
// painted with a colour register that the image defines.
std::string EncodeOpaqueSixel(const Frame& frame, const CellRect& tile, int cell_width,
                              int cell_height);

// The bytes that bring the terminal from showing shown (nullptr: nothing,
// or a frame of another size) to showing next, both fitted to the screen's
// pixels, on a terminal of terminal_rows rows: the whole frame at the
// top-left corner, or the changed cells as tiles; empty when nothing
// changed.
std::string SixelTileSequence(const Frame* shown, const Frame& next, int terminal_rows);

}  // namespace corvan
