// The cell writer: a run of cells written without touching the cursor or
// the colour, and nothing for an empty text, another page or beyond it.
#include "console/cell_writer.h"

#include <string>
#include <vector>

#include "console/console.h"
#include "console/screen_text.h"
#include "gtest/gtest.h"
#include "rect_bench.h"

namespace corvan {
namespace {

using corvan::testing::Bench;

TEST(PutCellsTest, WritesARunOfCellsWithoutTouchingCursorOrColour) {
  Bench bench;
  bench.console.Locate(7, 9);
  bench.console.SetColour(12);
  bench.console.screen().ClearDamage();
  const int16_t row = 2, col = 1, attribute = 0x0134, page = 0, no_wait = 0;
  const std::string text = std::string(80, 'a') + "b";
  PutCells(bench.console, text, row, col, attribute, page, no_wait);
  const Screen& screen = bench.console.screen();
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(screen.At(2, column), (Cell{'a', 0x34})) << "column " << column;
  }
  EXPECT_EQ(screen.At(3, 1), (Cell{'b', 0x34})) << "the 81st cell goes on at the next row";
  EXPECT_EQ(screen.At(3, 2), Cell{});
  EXPECT_EQ(screen.cursor_row(), 7);
  EXPECT_EQ(screen.cursor_column(), 9);
  EXPECT_EQ(bench.console.colour(), 12);
  EXPECT_TRUE(screen.RowDamaged(2) && screen.RowDamaged(3));
}

TEST(PutCellsTest, WritesNothingForAnEmptyTextAnotherPageOrBeyondThePage) {
  Bench bench;
  bench.console.screen().ClearDamage();
  const int16_t one = 1, attribute = 0x1E, first_page = 0, second_page = 1;
  PutCells(bench.console, "", one, one, attribute, first_page, one);
  PutCells(bench.console, "hidden", one, one, attribute, second_page, one);
  EXPECT_FALSE(bench.console.screen().Damaged());
  EXPECT_EQ(ScreenCharacters(bench.console.screen()), ScreenCharacters(Screen()));

  // A run past the last cell of the page keeps what fits and drops the rest.
  const int16_t row = 25, col = 79;
  PutCells(bench.console, "xyz", row, col, attribute, first_page, one);
  EXPECT_EQ(bench.console.screen().At(25, 79), (Cell{'x', 0x1E}));
  EXPECT_EQ(bench.console.screen().At(25, 80), (Cell{'y', 0x1E}));
  EXPECT_EQ(bench.console.screen().At(1, 1), Cell{}) << "nothing wraps to the top";
}

}  // namespace
}  // namespace corvan
