// The screen's pixels from the terminal's answers and the pseudo-terminal.
#include "host/graphics/screen_pixels.h"

#include <cstdint>

#include "console/screen.h"

namespace corvan {
namespace {

// The PC's character cell, for a terminal that tells nothing.
constexpr int kDefaultCellWidth = 8;
constexpr int kDefaultCellHeight = 14;

// The sides of a believable character cell, in pixels.
constexpr int kSmallestCell = 4;
constexpr int kLargestCell = 64;

// The pixels of wanted cells when cells cells take pixels, rounded.
int Scaled(int pixels, int cells, int wanted) {
  return static_cast<int>((int64_t{pixels} * wanted + cells / 2) / cells);
}

}  // namespace

// Each side within the believable range.
bool SaneCellSize(int width, int height) {
  return width >= kSmallestCell && width <= kLargestCell && height >= kSmallestCell &&
         height <= kLargestCell;
}

// The cell as told; the text area scaled to 80x25 cells when its cells are
// believable.
TerminalPixels ToldPixels(int cell_width, int cell_height, int area_width, int area_height,
                          int columns, int rows) {
  TerminalPixels told;
  if (SaneCellSize(cell_width, cell_height)) {
    told.cell_width = cell_width;
    told.cell_height = cell_height;
  }
  if (columns > 0 && rows > 0 && SaneCellSize(area_width / columns, area_height / rows)) {
    told.screen_width = Scaled(area_width, columns, kColumns);
    told.screen_height = Scaled(area_height, rows, kRows);
  }
  return told;
}

// The pseudo-terminal first: it follows the window's resizes.
ScreenPixels ChooseScreenPixels(const TerminalPixels& told, const winsize* now) {
  if (now != nullptr && now->ws_col > 0 && now->ws_row > 0 &&
      SaneCellSize(now->ws_xpixel / now->ws_col, now->ws_ypixel / now->ws_row)) {
    return {Scaled(now->ws_xpixel, now->ws_col, kColumns),
            Scaled(now->ws_ypixel, now->ws_row, kRows)};
  }
  if (SaneCellSize(told.screen_width / kColumns, told.screen_height / kRows)) {
    return {told.screen_width, told.screen_height};
  }
  if (SaneCellSize(told.cell_width, told.cell_height)) {
    return {kColumns * told.cell_width, kRows * told.cell_height};
  }
  return {kColumns * kDefaultCellWidth, kRows * kDefaultCellHeight};
}

}  // namespace corvan
