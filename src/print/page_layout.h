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
//   over the line, and both marks stay. A character struck again over
//   itself adds no mark (it is already on the paper), so a cell holds each
//   character at most once, however often it is struck.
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
//
// Each byte costs the same small time, however many marks its cell holds,
// and a page in the printer takes memory only for its own marks. A job has
// two bounds besides (a runaway job, such as an endless file printed
// through the job, passes them long before it would take all memory or
// make a PDF of gigabytes): kMaxJobPages pages and kMaxJobStrikeRows rows
// of marks; past either the job lays out no page and says which bound.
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

// The most pages one print job prints: far more than the documentation
// takes (a box of continuous paper), and small enough that its PDF stays
// within some tens of megabytes.
inline constexpr int kMaxJobPages = 2000;
// The most strike rows (a row of marks across a line, one for each time a
// line is struck over) one print job holds: three on each line of the
// longest job's pages, under 100 MB of memory in the worst case.
inline constexpr size_t kMaxJobStrikeRows = 400000;

// How laying out a job ended: whole, or stopped at one of its bounds.
enum class LayoutOutcome { kWhole, kTooManyPages, kTooManyStrikeRows };

// Lays out the printer bytes on pages of lines_per_page lines (at least 1).
// Past a bound the result holds no page, and outcome (when given) says
// which bound stopped it.
std::vector<PrintedPage> LayOutPages(std::string_view bytes, int lines_per_page,
                                     LayoutOutcome* outcome = nullptr);

}  // namespace corvan
