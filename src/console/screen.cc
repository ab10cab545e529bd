// The screen model's cell grid, cursor, mode and pixel plane.
#include "console/screen.h"

#include <algorithm>

namespace corvan {

// The pixel plane is made when the first pixel is drawn: a run that stays
// in text mode never touches its memory.
Screen::Screen() { DamageAll(); }

// Returns the cell at a 1-based position.
const Cell& Screen::At(int row, int column) const { return cells_[row - 1][column - 1]; }

// Stores one cell and marks its row damaged.
void Screen::Put(int row, int column, Cell cell) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return;
  cells_[row - 1][column - 1] = cell;
  if (graphics()) graphics_text_.set((row - 1) * kColumns + column - 1);
  damaged_rows_.set(row - 1);
}

// Scrolls a band of rows up by one, blanking its last row; written-text
// marks move with their cells.
void Screen::ScrollUp(int first_row, int last_row) {
  for (int row = first_row; row < last_row; ++row) {
    cells_[row - 1] = cells_[row];
    for (int column = 0; column < kColumns; ++column) {
      graphics_text_[(row - 1) * kColumns + column] = graphics_text_[row * kColumns + column];
    }
  }
  cells_[last_row - 1].fill(Cell{});
  for (int column = 0; column < kColumns; ++column) {
    graphics_text_.reset((last_row - 1) * kColumns + column);
  }
  for (int row = first_row; row <= last_row; ++row) damaged_rows_.set(row - 1);
}

// Blanks all cells and pixels.
void Screen::Clear() {
  for (auto& row : cells_) row.fill(Cell{});
  std::fill(pixels_.begin(), pixels_.end(), 0);
  graphics_text_.reset();
  damaged_rows_.set();
  pixels_damaged_ = true;
}

// Moves the cursor, keeping it on the screen.
void Screen::SetCursor(int row, int column) {
  cursor_row_ = std::clamp(row, 1, kRows);
  cursor_column_ = std::clamp(column, 1, kColumns);
  cursor_damaged_ = true;
}

// Shows or hides the cursor.
void Screen::SetCursorVisible(bool visible) {
  cursor_visible_ = visible;
  cursor_damaged_ = true;
}

// Selects a mode; the screen is blank afterwards with the cursor at the top left.
void Screen::SetMode(int16_t mode) {
  mode_ = mode;
  Clear();
  SetCursor(1, 1);
}

// Pixel rows of the current graphics mode.
int Screen::pixel_height() const { return (mode_ == 2 || mode_ == 8) ? 200 : kPixelHeight; }

// Pixel height of one character cell in the current graphics mode.
int Screen::cell_height() const { return pixel_height() == 200 ? 8 : 14; }

// Reads one pixel of the plane.
uint8_t Screen::Pixel(int x, int y) const {
  if (x < 0 || x >= kPixelWidth || y < 0 || y >= kPixelHeight || pixels_.empty()) return 0;
  return pixels_[y * kPixelWidth + x];
}

// Draws one pixel when it lies within the current mode's area.
void Screen::SetPixel(int x, int y, uint8_t colour) {
  if (x < 0 || x >= kPixelWidth || y < 0 || y >= pixel_height()) return;
  pixels_damaged_ = true;
  if (pixels_.empty()) {
    if (colour == 0) return;  // the plane is blank already
    pixels_.assign(static_cast<size_t>(kPixelWidth) * kPixelHeight, 0);
  }
  pixels_[y * kPixelWidth + x] = colour;
}

// Blanks the block of pixels that one character cell covers.
void Screen::ClearCellPixels(int row, int column) {
  const int height = cell_height();
  for (int y = (row - 1) * height; y < row * height; ++y) {
    for (int x = (column - 1) * 8; x < column * 8; ++x) SetPixel(x, y, 0);
  }
}

// Marks the whole screen for redrawing.
void Screen::DamageAll() {
  damaged_rows_.set();
  pixels_damaged_ = true;
  cursor_damaged_ = true;
}

// Forgets the damage once a display has shown it.
void Screen::ClearDamage() {
  damaged_rows_.reset();
  pixels_damaged_ = false;
  cursor_damaged_ = false;
}

}  // namespace corvan
