// The terminal host's drawing: the model's cells through ncursesw in the
// PC's glyphs and colours, the cursor, the too-small notice, and the
// graphics modes as the presenter's images or as braille art.
#include <curses.h>
#include <unistd.h>

#include <array>
#include <string>

#include "console/cp437.h"
#include "host/graphics/braille_art.h"
#include "host/terminal/curses_glyphs.h"
#include "host/terminal/narrow_glyph.h"
#include "host/terminal/terminal_host.h"
#include "host/terminal/terminal_output.h"

namespace corvan {

// Shows the notice of a terminal too small for the screen: the size it
// has, the size it needs, and the way out.
void TerminalHost::DrawNotice() {
  erase();
  attrset(A_NORMAL);
  const std::string has =
      "This terminal is " + std::to_string(COLS) + "x" + std::to_string(LINES) + ".";
  const std::string needs =
      "The screen needs " + std::to_string(kColumns) + "x" + std::to_string(kRows) + ".";
  mvaddstr(0, 0, has.c_str());
  mvaddstr(1, 0, needs.c_str());
  mvaddstr(2, 0, "Please enlarge it,");
  mvaddstr(3, 0, "or press Ctrl+C to quit.");
  curs_set(0);
  cursor_shown_ = 0;
  refresh();
}

// The exact glyph in a UTF-8 locale, its narrow form otherwise.
void TerminalHost::PutGlyph(int row, int column, char32_t code_point, uint8_t attribute) const {
  if (!utf8_) {
    attr_t attributes = A_NORMAL;
    short pair = 0;
    GlyphLook(attribute, attributes, pair);
    mvaddch(row - 1, column - 1, NarrowGlyph(code_point) | attributes | COLOR_PAIR(pair));
    return;  // ERR in the last cell is expected
  }
  const cchar_t glyph = Glyph(code_point, attribute);
  mvadd_wch(row - 1, column - 1, &glyph);  // ERR in the last cell is expected
}

// Curses sends a change of the cursor at once.
void TerminalHost::ShowCursor(bool show) {
  if (cursor_shown_ == (show ? 1 : 0)) return;
  curs_set(show ? 1 : 0);
  cursor_shown_ = show ? 1 : 0;
}

// Draws the damaged rows and the cursor.
void TerminalHost::Draw(Screen& screen) {
  if (screen.graphics()) {
    DrawGraphics(screen);
    return;
  }
  if (graphics_.shown()) {
    LeaveGraphics();
    screen.DamageAll();
  }
  for (int row = 1; row <= kRows; ++row) {
    if (!screen.RowDamaged(row)) continue;
    if (!utf8_) {
      for (int column = 1; column <= kColumns; ++column) {
        const Cell& cell = screen.At(row, column);
        PutGlyph(row, column, Cp437ToUnicode(cell.ch), cell.attribute);
      }
      continue;
    }
    // The row is put in one piece, as it is: no wrapping or scrolling to
    // look after, the bottom-right cell included.
    // Neighbouring cells are mostly alike (runs of blanks, box lines):
    // a cell like the one before copies its glyph.
    std::array<cchar_t, kColumns> line;
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = screen.At(row, column);
      if (column > 1 && cell.ch == screen.At(row, column - 1).ch &&
          cell.attribute == screen.At(row, column - 1).attribute) {
        line[column - 1] = line[column - 2];
      } else {
        line[column - 1] = Glyph(Cp437ToUnicode(cell.ch), cell.attribute);
      }
    }
    mvadd_wchnstr(row - 1, 0, line.data(), kColumns);
  }
  // The cursor is hidden before the cells are drawn and shown after them,
  // so it is never seen running over the screen; showing it after also
  // keeps the cells in one write.
  if (!screen.cursor_visible()) ShowCursor(false);
  move(screen.cursor_row() - 1, screen.cursor_column() - 1);
  wnoutrefresh(stdscr);
  doupdate();
  if (screen.cursor_visible()) ShowCursor(true);
}

// Draws a graphics-mode screen the chosen way, the cursor hidden: the
// presenter's image bytes, the terminal's own cells blank under the first
// image; or braille art, also when images cannot be made.
void TerminalHost::DrawGraphics(Screen& screen) {
  ShowCursor(false);
  if (!graphics_.ShowsImages()) {
    DrawBraille(screen);
    graphics_.MarkShown();
    return;
  }
  if (!graphics_.shown()) {
    erase();
    refresh();
    graphics_.MarkShown();
  }
  WriteBytes(graphics_.ImageBytes(screen, STDOUT_FILENO));
}

// Every damaged row (all rows when pixels changed), cell by cell.
void TerminalHost::DrawBraille(Screen& screen) {
  for (int row = 1; row <= kRows; ++row) {
    if (!screen.PixelsDamaged() && !screen.RowDamaged(row)) continue;
    for (int column = 1; column <= kColumns; ++column) {
      if (screen.WrittenInGraphics(row, column)) {
        const Cell& cell = screen.At(row, column);
        PutGlyph(row, column, Cp437ToUnicode(cell.ch), cell.attribute & 15);
        continue;
      }
      const BrailleCell art = BrailleForCell(screen, row, column);
      PutGlyph(row, column, art.colour == 0 ? U' ' : art.glyph, art.colour);
    }
  }
  wnoutrefresh(stdscr);
  doupdate();
}

// A kitty image is deleted, as the terminal would keep it over the text.
void TerminalHost::LeaveGraphics() {
  if (!graphics_.shown()) return;
  WriteBytes(graphics_.LeaveBytes());
  clear();
  cursor_shown_ = -1;
}

}  // namespace corvan
