// The page layout of printer port 1's printer: the bytes of a print job in,
// pages of characters at their lines and columns out, as a 10-pitch,
// 6-lines-per-inch printer of 80 columns lays them out on continuous paper.
//
// The rules, byte by byte:
// - 32-126 and 128-254 print one CP437 character and move one column on;
//   32 (space) and 255 (the blank of the PC set) take their column and
//   leave no mark. A character that would stand beyond column 80 goes to
//   the start of the next line first (the line wraps).
// - 13 (CR) goes back to the line's start; what is printed then is struck
//   over the line, and both marks stay.
// - 10 (LF) and 11 (VT) go down one line, to its start.
// - 12 (FF) goes to the top of the next page, except on a page that the
//   line feeds of the page before have just begun and nothing has touched
//   (the paper already stands at the top of a form there).
// - 9 (HT) goes on to the next tab stop (every 8 columns), 8 (BS) back one
//   column.
// - 27 (Esc) and the byte after it take no room (printer commands such as
//   the reset Esc y); every other byte of 0-31, and 127, takes no room.
// - Going down past the last line of a page goes on at the top of the next.
// - The job starts at the top of a form; blank pages at its end are never
//   printed, so a job without a mark prints no page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvan {

// The columns of a printed line.
inline constexpr int kPrintColumns = 80;

// One line of a page that holds marks. Each strike is a row of CP437 bytes,
// blank (space) where it leaves no mark and without trailing blanks: the
// first holds what was printed on the line first, each later one the
// characters printed over marks already there.
struct PrintedLine {
  int line = 0;  // 0 for the page's first line
  std::vector<std::string> strikes;

  bool operator==(const PrintedLine&) const = default;
};

// One printed page: the lines that hold marks, top to bottom.
struct PrintedPage {
  std::vector<PrintedLine> lines;

  bool operator==(const PrintedPage&) const = default;
};

// Lays out the printer bytes on pages of lines_per_page lines (at least 1).
std::vector<PrintedPage> LayOutPages(std::string_view bytes, int lines_per_page);

}  // namespace corvan
