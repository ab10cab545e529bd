// The pixels that the terminal's 80x25 cells cover, which a sixel frame is
// fitted to. A terminal tells them three ways: the pseudo-terminal's size
// in pixels (kept current through resizes, where the terminal fills it
// in), and, answered once at start, the size of its text area (CSI 14 t)
// and of its character cell (CSI 16 t). A cell need not be a whole number
// of pixels: xterm.js draws cells as wide as the font's advance, 8.425
// pixels say, reports the cell rounded to 8 and the text area as it is,
// 674 pixels for 80 columns. The frame is then fitted to those 674 pixels,
// and the images that change it begin at the screen's left edge, the one
// place where a cell border falls on a whole pixel (sixel_tiles.h).
#pragma once

#include <sys/ioctl.h>

namespace corvan {

// True for a character cell the program believes a terminal about: each
// side 4-64 pixels. Anything else counts as no answer.
bool SaneCellSize(int width, int height);

// What the terminal told of its pixels at start: its character cell, and
// the size of 80x25 of its cells together; 0 for what it did not tell.
struct TerminalPixels {
  int cell_width = 0;
  int cell_height = 0;
  int screen_width = 0;
  int screen_height = 0;
  bool operator==(const TerminalPixels&) const = default;
};

// The pixels of the screen's 80x25 cells.
struct ScreenPixels {
  int width = 0;
  int height = 0;
  bool operator==(const ScreenPixels&) const = default;
};

// What the answers to the cell-size and text-area questions tell, the
// text area being columns x rows cells large; a side that makes no
// believable cell is left 0.
TerminalPixels ToldPixels(int cell_width, int cell_height, int area_width, int area_height,
                          int columns, int rows);

// The screen's pixels now: from the pseudo-terminal's size when it holds
// believable pixels (now may be null), else as the terminal told at
// start, else 80x25 cells of 8x14 pixels, the PC's own.
ScreenPixels ChooseScreenPixels(const TerminalPixels& told, const winsize* now);

}  // namespace corvan
