// The double-line text frames of the title and exit screens against
// pictures of the expected screens, narrow and flat frames, and the
// rectangle lists of the tunnel as recorded from DrawRect.
#include "effects/window5.h"

#include <string>
#include <vector>

#include "console/console.h"
#include "console/screen_text.h"
#include "gtest/gtest.h"
#include "rect_bench.h"

namespace corvan {
namespace {

using corvan::testing::Bench;

// The raw string opens with a newline so the picture can start on its own line, and the test skips
// it with + 1. Rows are screen rows 1-25. The border runs from row 5 to row 20 and from column 15
// to column 66. That is one cell outside the title case's top 6, bottom 19, left 16 and right 65,
// and everything inside stays blank.
constexpr char kTitleFrameCharacters[] = R"(
                                                                                
                                                                                
                                                                                
                                                                                
              ╔══════════════════════════════════════════════════╗              
              ║                                                  ║              
              ║                                                  ║              
              ║                                                  ║              
              ║                                                  ║              
              ║                                                  ║              
              ║                                                  ║              
              ║                                                  ║              
              ║                                                  ║              
              ║                                                  ║              
              ║                                                  ║              
              ║                                                  ║              
              ║                                                  ║              
              ║                                                  ║              
              ║                                                  ║              
              ╚══════════════════════════════════════════════════╝              
                                                                                
                                                                                
                                                                                
                                                                                
                                                                                
)";

// One attribute character per cell, with '.' on the untouched cells and '1' for attribute 1. The
// block of 1s covers the border and the blanked inside alike, rows 5-20 and columns 15-66.
constexpr char kTitleFrameColours[] = R"(
................................................................................
................................................................................
................................................................................
................................................................................
..............1111111111111111111111111111111111111111111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
..............1111111111111111111111111111111111111111111111111111..............
................................................................................
................................................................................
................................................................................
................................................................................
................................................................................
)";

// The exit case uses the same rule. Top 3, left 2, bottom 23 and right 79 put the border on rows 2
// and 24 and on columns 1 and 80, so the frame spans the full width and only rows 1 and 25 stay
// empty.
constexpr char kExitFrameCharacters[] = R"(
                                                                                
╔══════════════════════════════════════════════════════════════════════════════╗
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
║                                                                              ║
╚══════════════════════════════════════════════════════════════════════════════╝
                                                                                
)";

// Attribute 1 fills rows 2-24 across all 80 columns, inside included.
constexpr char kExitFrameColours[] = R"(
................................................................................
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
11111111111111111111111111111111111111111111111111111111111111111111111111111111
................................................................................
)";

// Draws the text frame of one caller and returns the attribute variable.
int16_t DrawTextFrame(Bench& bench, int16_t top, int16_t left, int16_t bottom, int16_t right,
                      int16_t attribute) {
  // Limit and steps are the exit tunnel's values, yet the text tests check that no rectangle is
  // recorded when mode is 0.
  const int16_t mode = 0, limit = 329, step_x = 7, step_y = 6;
  // WINDOW5 can change attribute (see the attribute cases below), so a local copy is passed and
  // its value after the call is what gets returned.
  WINDOW5(bench.console, mode, limit, step_x, step_y, top, left, bottom, right, attribute);
  return attribute;
}

TEST(Window5TextTest, DrawsTheTitleAndExitFramesWithBlankedInsides) {
  struct Case {
    const char* name;
    int16_t top, left, bottom, right;
    const char* characters;
    const char* colours;
  };
  // The border always lies one cell outside the given rectangle, e.g. the title's top 6 puts its
  // top border on row 5.
  const Case cases[] = {
      {"title", 6, 16, 19, 65, kTitleFrameCharacters, kTitleFrameColours},
      {"exit", 3, 2, 23, 79, kExitFrameCharacters, kExitFrameColours},
  };
  for (const Case& c : cases) {
    // A fresh bench per case, so neither case sees the other's screen or recorded rectangles.
    Bench bench;
    // Text already inside the frame is blanked by it.
    bench.console.Locate(12, 30);
    bench.console.PrintText("under the frame");
    // The cursor is parked at (4, 10), outside both frames, so the checks below can show it comes
    // back to the same place, only hidden.
    bench.console.Locate(4, 10);
    EXPECT_EQ(DrawTextFrame(bench, c.top, c.left, c.bottom, c.right, 1), 1) << c.name;
    const Screen& screen = bench.console.screen();
    // c.characters + 1 skips the raw string's leading newline; the same holds for the colours.
    EXPECT_EQ(ScreenCharacters(screen), std::string(c.characters + 1)) << c.name;
    EXPECT_EQ(ScreenAttributes(screen), std::string(c.colours + 1)) << c.name;
    EXPECT_FALSE(screen.cursor_visible()) << c.name;
    EXPECT_EQ(screen.cursor_row(), 4) << c.name;
    EXPECT_EQ(screen.cursor_column(), 10) << c.name;
    // The text frame writes character cells only, so no rectangle call is recorded.
    EXPECT_TRUE(bench.rects.empty()) << c.name;
  }
}

TEST(Window5TextTest, NarrowAndFlatFramesAndTheAttributeWrittenBack) {
  {  // bottom above top: the two border strings only
    Bench bench;
    // With bottom 9 above top 10 there are no middle rows. The top border lands on row top-1 = 9
    // and the bottom border on row bottom+1 = 10, with corners at columns left-1 = 4 and right+1 =
    // 9.
    DrawTextFrame(bench, 10, 5, 9, 8, 1);
    EXPECT_EQ(bench.console.screen().At(9, 4).ch, 201);
    EXPECT_EQ(bench.console.screen().At(9, 9).ch, 187);
    EXPECT_EQ(bench.console.screen().At(10, 4).ch, 200);
    EXPECT_EQ(bench.console.screen().At(10, 9).ch, 188);
    // Row 11 is still a default Cell, so nothing is drawn past the bottom border.
    EXPECT_EQ(bench.console.screen().At(11, 4), Cell{});
  }
  {  // right = left - 1: lines of two characters
    Bench bench;
    // right 9 = left - 1 leaves no inside columns. Each row holds only the cells at left-1 = 9 and
    // right+1 = 10, and the rows run from top-1 = 4 to bottom+1 = 7.
    DrawTextFrame(bench, 5, 10, 6, 9, 1);
    const Screen& screen = bench.console.screen();
    // A top corner pair, one side pair for each of rows 5 and 6, then a bottom corner pair; the
    // corner codes are those checked in the flat case above.
    const uint8_t expected[4][2] = {{201, 187}, {186, 186}, {186, 186}, {200, 188}};
    for (int row = 0; row < 4; ++row) {
      EXPECT_EQ(screen.At(4 + row, 9).ch, expected[row][0]) << "row " << 4 + row;
      EXPECT_EQ(screen.At(4 + row, 10).ch, expected[row][1]) << "row " << 4 + row;
      // Column 11 is untouched, so the frame is exactly two cells wide.
      EXPECT_EQ(screen.At(4 + row, 11), Cell{}) << "row " << 4 + row;
    }
  }
  // before is what the caller passes, drawn is what lands on the screen, and after is what WINDOW5
  // leaves in the argument.
  struct AttributeCase {
    int16_t before, drawn, after;
  };
  // Only the low byte survives. 257 = 0x101 draws and returns 1, 0x0F81 gives 0x81, and 0x1E is
  // already a byte, so it is unchanged. In every case the written-back value equals the drawn one.
  for (const AttributeCase& c : {AttributeCase{257, 1, 1}, AttributeCase{0x1E, 0x1E, 0x1E},
                                 AttributeCase{0x0F81, 0x81, 0x81}}) {
    Bench bench;
    EXPECT_EQ(DrawTextFrame(bench, 6, 16, 19, 65, c.before), c.after) << c.before;
    // (5, 15) is the top-left border corner and (12, 40) a blanked inside cell, so both border and
    // inside carry the reduced attribute.
    EXPECT_EQ(bench.console.screen().At(5, 15).attribute, c.drawn) << c.before;
    EXPECT_EQ(bench.console.screen().At(12, 40).attribute, c.drawn) << c.before;
  }
}

// Runs the tunnel with the given arguments and returns its rectangles.
std::vector<RectCall> Tunnel(int16_t limit, int16_t step_x, int16_t step_y, Bench& bench) {
  // In all the expected lists below, the rectangles depend only on limit and the two steps; the
  // four edge arguments are all 1.
  const int16_t mode = 9, edge = 1;
  // 257 has a high byte that the text frame would strip to 1, so finding it still 257 shows the
  // tunnel path leaves the argument alone.
  int16_t attribute = 257;
  WINDOW5(bench.console, mode, limit, step_x, step_y, edge, edge, edge, edge, attribute);
  EXPECT_EQ(attribute, 257) << "the tunnel writes no argument";
  EXPECT_TRUE(bench.console.screen().cursor_visible()) << "the tunnel leaves the cursor alone";
  // A copy of the list is returned, so clearing bench.rects later does not touch what a caller
  // holds.
  return bench.rects;
}

TEST(Window5TunnelTest, DrawsTheRectanglesOfBothCallers) {
  struct Case {
    const char* name;
    int16_t limit, step_x, step_y;
    size_t count;
    RectCall last;
  };
  // The counts agree with drawing while k * step_x stays below limit: 63 * 3 = 189 < 190 but 64 *
  // 3 = 192, and 46 * 7 = 322 < 329 but 47 * 7 = 329.
  const Case cases[] = {
      {"title", 190, 3, 1, 64, {189, 63, 450, 266, 12}},
      {"exit", 329, 7, 6, 47, {322, 276, 317, 53, 13}},
  };
  for (const Case& c : cases) {
    Bench bench(9);
    const std::vector<RectCall> rects = Tunnel(c.limit, c.step_x, c.step_y, bench);
    ASSERT_EQ(rects.size(), c.count) << c.name;
    for (size_t k = 0; k < rects.size(); ++k) {
      // Rectangle k is inset k steps from every side. For the title, k = 63 gives x 189, y 63,
      // right 639 - 189 = 450 and bottom 329 - 63 = 266.
      const int x = static_cast<int>(k) * c.step_x, y = static_cast<int>(k) * c.step_y;
      const RectCall expected{static_cast<int16_t>(x), static_cast<int16_t>(y),
                              static_cast<int16_t>(639 - x), static_cast<int16_t>(329 - y),
                              static_cast<int16_t>(9 + k % 6)};
      EXPECT_EQ(rects[k], expected) << c.name << " rectangle " << k;
    }
    // The literal last rectangle cross-checks the formula above with hand-written numbers.
    EXPECT_EQ(rects.back(), c.last) << c.name;
    const Screen& screen = bench.console.screen();
    // (0, 0) and (639, 329) are corners of rectangle 0 in colour 9; every later rectangle is
    // inset, so nothing covers them.
    EXPECT_EQ(screen.Pixel(0, 0), 9) << c.name;
    EXPECT_EQ(screen.Pixel(639, 329), 9) << c.name;
    // Row 330 is just below rectangle 0's bottom edge at y 329.
    EXPECT_EQ(screen.Pixel(0, 330), 0) << c.name << ": nothing below the drawing area";
  }
}

TEST(Window5TunnelTest, CornersCrossFromRectangle28OfTheExitTunnel) {
  Bench bench(9);
  const std::vector<RectCall> rects = Tunnel(329, 7, 6, bench);
  ASSERT_EQ(rects.size(), 47u);
  // Rectangle 27 still has y 162 above 329 - 162 = 167. From k = 28 on, the inset 6k passes the
  // middle: y 168 against 329 - 168 = 161.
  EXPECT_LT(rects[27].y1, rects[27].y2);
  EXPECT_EQ(rects[28], (RectCall{196, 168, 443, 161, 13}));
  for (size_t k = 28; k < rects.size(); ++k) EXPECT_GT(rects[k].y1, rects[k].y2) << k;
  // Crossed corners are outlined all the same: the last rectangle's left
  // edge runs from y 53 to y 276.
  EXPECT_EQ(bench.console.screen().Pixel(317, 53), 13);
  // The last rectangle is also crossed in x, 322 against 639 - 322 = 317, so its left edge sits at
  // x 317. Colour 13 at both ends shows it was drawn over the earlier rectangles.
  EXPECT_EQ(bench.console.screen().Pixel(317, 276), 13);
}

TEST(Window5TunnelTest, NothingForALimitOfZeroOrLessAndEveryCallStartsAfresh) {
  // With a limit of 0 or below not even the outermost rectangle, k = 0, is drawn.
  for (int16_t limit : {0, -5}) {
    Bench bench(9);
    EXPECT_TRUE(Tunnel(limit, 3, 1, bench).empty()) << limit;
  }
  Bench bench(9);
  const std::vector<RectCall> first = Tunnel(190, 3, 1, bench);
  // Clearing the recorded list makes the second run stand alone; getting the same list on the same
  // bench shows a call carries nothing over from the one before.
  bench.rects.clear();
  EXPECT_EQ(Tunnel(190, 3, 1, bench), first);
}

}  // namespace
}  // namespace corvan
