// The screen model: the one place that holds what the user sees. An 80x25
// grid of cells (a code-page-437 byte and an attribute byte), the cursor and
// its visibility, the screen mode, and the 640x350 pixel plane of the
// graphics modes, with a mark on each cell written while a graphics mode
// was on (such a cell shows its glyph over the pixels). Every change marks
// the rows (or the pixel plane) it touched as damaged; a display reads the
// damage, shows it and clears it. The model never produces terminal bytes
// itself.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

namespace corvan {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
inline constexpr int kPixelWidth = 640;
inline constexpr int kPixelHeight = 350;

// Attribute of a blank cell: light grey on black.
inline constexpr uint8_t kBlankAttribute = 0x07;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attribute = kBlankAttribute;
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  Screen();

  // Cell at a 1-based row and column; both must lie on the screen.
  const Cell& At(int row, int column) const;
  // Stores a cell at a 1-based position; positions off the screen are ignored.
  // In a graphics mode the cell is marked as written text.
  void Put(int row, int column, Cell cell);
  // Whether a cell was written while a graphics mode was on.
  bool WrittenInGraphics(int row, int column) const {
    return graphics_text_.test((row - 1) * kColumns + column - 1);
  }
  // Moves rows first+1..last up by one row and blanks row last.
  void ScrollUp(int first_row, int last_row);
  // Blanks every cell and every pixel and drops every written-text mark.
  void Clear();

  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  // Places the cursor, clamped to the screen.
  void SetCursor(int row, int column);
  bool cursor_visible() const { return cursor_visible_; }
  void SetCursorVisible(bool visible);

  // 0 is the text mode; any other number a graphics mode.
  int16_t mode() const { return mode_; }
  void SetMode(int16_t mode);
  bool graphics() const { return mode_ != 0; }
  // Pixel rows of the current graphics mode: 200 for modes 2 and 8, else 350.
  int pixel_height() const;
  // Character cell height in pixels in the current graphics mode: 8 or 14.
  int cell_height() const;

  // Colour number of a pixel; 0 outside the plane.
  uint8_t Pixel(int x, int y) const;
  // Sets a pixel; pixels outside the current mode's area are not drawn.
  void SetPixel(int x, int y, uint8_t colour);
  // Blanks the pixels under one character cell (graphics modes).
  void ClearCellPixels(int row, int column);

  // Damage since the last ClearDamage.
  bool RowDamaged(int row) const { return damaged_rows_.test(row - 1); }
  bool PixelsDamaged() const { return pixels_damaged_; }
  bool Damaged() const { return damaged_rows_.any() || pixels_damaged_ || cursor_damaged_; }
  // Marks everything damaged, for a display that must redraw from scratch.
  void DamageAll();
  void ClearDamage();

 private:
  std::array<std::array<Cell, kColumns>, kRows> cells_{};
  std::vector<uint8_t> pixels_;  // empty until a pixel is drawn
  std::bitset<kRows * kColumns> graphics_text_;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  bool cursor_visible_ = true;
  int16_t mode_ = 0;
  std::bitset<kRows> damaged_rows_;
  bool pixels_damaged_ = false;
  bool cursor_damaged_ = false;
};

}  // namespace corvan
