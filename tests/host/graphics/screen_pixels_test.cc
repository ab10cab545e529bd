// The screen's pixels: from the pseudo-terminal while it holds pixels,
// else as the terminal told at start; cells of a fractional width kept
// fractional, so that the frame covers the cells as the terminal draws
// them.
#include "host/graphics/screen_pixels.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace corvan {
namespace {

TEST(ScreenPixelsTest, TheTerminalTellsTheCellAndTheTextArea) {
  struct Case {
    const char* name;
    int cell_width, cell_height, area_width, area_height, columns, rows;
    TerminalPixels told;
  };
  // A told area is rescaled to 80x25 cells and keeps its fractional width: 843 / 100 * 80 gives
  // 674 and 480 / 30 * 25 gives 400. An area without a terminal size, or of one-pixel cells,
  // becomes zeros, and so does a 100x100 cell.
  const std::vector<Case> cases = {
      {"xterm as a VT340", 6, 13, 480, 325, 80, 25, {6, 13, 480, 325}},
      {"xterm.js, 100x30 cells of 8.43x16", 8, 16, 843, 480, 100, 30, {8, 16, 674, 400}},
      {"no text area", 8, 16, 0, 0, 80, 25, {8, 16, 0, 0}},
      {"no terminal size", 8, 16, 674, 400, 0, 0, {8, 16, 0, 0}},
      {"an area of unbelievable cells", 8, 16, 80, 25, 80, 25, {8, 16, 0, 0}},
      {"an unbelievable cell", 100, 100, 674, 400, 80, 25, {0, 0, 674, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(
        ToldPixels(c.cell_width, c.cell_height, c.area_width, c.area_height, c.columns, c.rows),
        c.told);
  }
}

TEST(ScreenPixelsTest, ThePseudoTerminalFirstThenWhatWasToldThenThePc) {
  struct Case {
    const char* name;
    TerminalPixels told;
    std::optional<winsize> now;
    ScreenPixels screen;
  };
  // Without a pseudo-terminal, the told area comes first, then 80x25 of the told cell (6x13 gives
  // 480x325), then the PC's 640x350.
  const std::vector<Case> cases = {
      {"nothing known: the PC's cells", {}, std::nullopt, {640, 350}},
      {"the cell told", {6, 13, 0, 0}, std::nullopt, {480, 325}},
      {"the text area told wins over the rounded cell",
       {8, 16, 674, 400},
       std::nullopt,
       {674, 400}},
      {"a pseudo-terminal without pixels", {8, 16, 674, 400}, winsize{25, 80, 0, 0}, {674, 400}},
      {"the pseudo-terminal's pixels follow a resize",
       {6, 13, 0, 0},
       winsize{40, 100, 1000, 800},
       {800, 500}},
      {"a fractional width from the pseudo-terminal", {}, winsize{25, 80, 674, 400}, {674, 400}},
      {"a taller terminal: 25 of its rows", {}, winsize{50, 80, 640, 700}, {640, 350}},
      {"unbelievable pixels are passed over", {6, 13, 0, 0}, winsize{25, 80, 80, 25}, {480, 325}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A winsize's pixels are rescaled to 80x25 cells: 1000x800 over 100x40 cells gives 800x500,
    // and 700 over 50 rows gives 350. Zero pixels, or one pixel per cell, fall back to what was
    // told.
    EXPECT_EQ(ChooseScreenPixels(c.told, c.now ? &*c.now : nullptr), c.screen);
  }
}

}  // namespace
}  // namespace corvan
