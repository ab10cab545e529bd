// Tests of the console as the screens use it: text attributes and their
// split/compose round trips, PrintText/PrintLine placement with the scrolling
// of rows 1-24 and the one-row rule for lines that end in column 80, colours of
// written cells, ClearScreen and SetScreenMode, DrawRect outlines (corner
// order, clipping in the 200-line modes, nothing in text mode), the key
// routines against the headless host's scripted keys, clock formatting and
// the code-page-437 conversions. Everything is checked on the screen model.
#include "console/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "console/attributes.h"
#include "console/cp437.h"
#include "console/screen.h"
#include "host/testing/headless_host.h"

namespace corvan {
namespace {

// The 80 character bytes of one row.
std::string RowText(const Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= kColumns; ++column) {
    // Each cell's ch byte is copied as a char, so a row compares directly with std::string values.
    text += static_cast<char>(screen.At(row, column).ch);
  }
  return text;
}

// Pads text with spaces to a full row.
std::string Padded(std::string text) {
  // resize pads with spaces and also cuts text longer than 80 characters down to one row.
  text.resize(kColumns, ' ');
  return text;
}

// Whether every cell holds a blank in the blank attribute.
bool RowBlank(const Screen& screen, int row) {
  for (int column = 1; column <= kColumns; ++column) {
    if (!(screen.At(row, column) == Cell{})) return false;
  }
  return true;
}

// Number of pixels of the whole plane that are not colour 0.
int LitPixels(const Screen& screen) {
  int lit = 0;
  for (int y = 0; y < kPixelHeight; ++y) {
    // The count covers the whole plane whatever the mode, so pixels below a 200-line mode's height
    // would still be seen.
    for (int x = 0; x < kPixelWidth; ++x) lit += screen.Pixel(x, y) != 0;
  }
  return lit;
}

// A copy of the whole pixel plane, for comparing two drawings.
std::vector<uint8_t> Pixels(const Screen& screen) {
  std::vector<uint8_t> pixels;
  // Pixels are pushed in row order, so two copies compare equal only when every pixel matches at
  // the same place.
  pixels.reserve(kPixelWidth * kPixelHeight);
  for (int y = 0; y < kPixelHeight; ++y) {
    for (int x = 0; x < kPixelWidth; ++x) pixels.push_back(screen.Pixel(x, y));
  }
  return pixels;
}

// Each test gets a fresh headless host and a console bound to it; host_ is declared first so that
// it is built before console_ takes it.
class ConsoleTest : public ::testing::Test {
 protected:
  // Writes a distinct label at the start of every row 1-25.
  void LabelAllRows() {
    // Row 25 gets a label too, so the scrolling tests can show that it never moves.
    for (int16_t row = 1; row <= kRows; ++row) {
      console_.Locate(row, 1);
      // The labels run from "row 1" to "row 25", six characters at most, all from column 1.
      console_.PrintText("row " + std::to_string(row));
    }
  }

  HeadlessHost host_;
  Console console_{host_};
};

// ---------------------------------------------------------------------------
// Text attributes

TEST(AttributeTest, ComposeBuildsTheAttributeByte) {
  struct Case {
    int16_t foreground, background, attribute;
  };
  // By these numbers the byte holds the foreground's low four bits, the background's low three
  // bits times 16, and bit 7 when foreground bit 4 or background bit 3 is set; 20 on 1 gives 4 +
  // 16 + 128 = 148, and 33 on 16 gives 1 + 0 = 1.
  const Case cases[] = {
      {1, 0, 1},      // the frame attribute
      {15, 1, 31},    //
      {20, 1, 148},   // blinking foreground sets bit 7
      {7, 9, 151},    // a bright background lands in bit 7 as well
      {31, 15, 255},  // both give one bit 7, never more than 255
      {0, 0, 0},      //
      {16, 8, 128},   //
      {33, 16, 1},    // bits above the colour numbers are ignored
      {-1, -1, 255},  //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.foreground << " on " << c.background);
    int16_t foreground = c.foreground;
    int16_t background = c.background;
    // No call can produce this value, so an attribute left unwritten shows as a failure.
    int16_t attribute = -12345;
    ComposeAttribute(foreground, background, attribute);
    EXPECT_EQ(attribute, c.attribute);
    // The colours are passed by reference but must come back unchanged.
    EXPECT_EQ(foreground, c.foreground);
    EXPECT_EQ(background, c.background);
  }
}

TEST(AttributeTest, SplitReadsOnlyTheLowByte) {
  struct Case {
    int16_t attribute, foreground, background;
  };
  // Only the low byte counts: 385 is 0x181, whose low byte 0x81 gives foreground 1 + 16 for bit 7
  // = 17 and background 0, and 151 is 0x97, giving 7 + 16 = 23 on 1.
  const Case cases[] = {
      {385, 17, 0},  // bit 8 ignored, bit 7 adds 16
      {1, 1, 0},     //
      {151, 23, 1},  //
      {255, 31, 7},  //
      {0x70, 0, 7},  //
      {-1, 31, 7},   // 0xFFFF
      {0x0F00, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "attribute " << c.attribute);
    // These sentinels lie outside every result range, so a colour left unwritten is caught.
    int16_t foreground = -99;
    int16_t background = -99;
    int16_t attribute = c.attribute;
    SplitAttribute(foreground, background, attribute);
    EXPECT_EQ(foreground, c.foreground);
    EXPECT_EQ(background, c.background);
    EXPECT_EQ(attribute, c.attribute);
  }
}

TEST(AttributeTest, SplitThenComposeGivesBackTheLowByteOfAnyValue) {
  // This covers all 65536 int16_t values; ASSERT stops at the first one that fails instead of
  // reporting thousands, and -1 & 0xFF expects 255.
  for (int value = -32768; value <= 32767; ++value) {
    int16_t foreground = 0;
    int16_t background = 0;
    int16_t attribute = static_cast<int16_t>(value);
    SplitAttribute(foreground, background, attribute);
    ComposeAttribute(foreground, background, attribute);
    ASSERT_EQ(attribute, value & 0xFF) << "attribute " << value;
  }
}

TEST(AttributeTest, ComposeThenSplitKeepsThePairOrFoldsABrightBackground) {
  // Every one of 32 foregrounds is tried on each of 16 backgrounds; 7 on 9, for instance, composes
  // to 151 and splits back to 23 on 1.
  for (int16_t fg = 0; fg <= 31; ++fg) {
    for (int16_t bg = 0; bg <= 15; ++bg) {
      int16_t foreground = fg;
      int16_t background = bg;
      int16_t attribute = 0;
      ComposeAttribute(foreground, background, attribute);
      SplitAttribute(foreground, background, attribute);
      // A background 8-15 comes back as background - 8 and a blinking foreground.
      ASSERT_EQ(foreground, bg >= 8 ? (fg | 16) : fg) << fg << " on " << bg;
      ASSERT_EQ(background, bg & 7) << fg << " on " << bg;
    }
  }
}

// ---------------------------------------------------------------------------
// PrintText, PrintLine and scrolling

TEST_F(ConsoleTest, PrintTextPiecesFollowOneAnotherOnTheRow) {
  // Fifty a's from column 4 fill columns 4 to 53, so the b of the second call lands in column 54
  // and leaves the cursor at 55.
  console_.Locate(9, 4);
  console_.SetColour(10);
  console_.PrintText(std::string(50, 'a'));
  console_.SetColour(12);
  console_.PrintText("b");
  const Screen& screen = console_.screen();
  EXPECT_EQ(screen.At(9, 3), Cell{});
  EXPECT_EQ(screen.At(9, 4), (Cell{'a', 10}));
  EXPECT_EQ(screen.At(9, 53), (Cell{'a', 10}));
  EXPECT_EQ(screen.At(9, 54), (Cell{'b', 12}));
  EXPECT_EQ(screen.At(9, 55), Cell{});
  EXPECT_EQ(screen.cursor_row(), 9);
  EXPECT_EQ(screen.cursor_column(), 55);
}

// Text that fills row 3 up to column 80 must not make the next Locate write on another row or
// blank the row below, so rows 4 and 11 stay blank.
TEST_F(ConsoleTest, LocateAfterTextEndingInColumnEightyWritesWhereItSays) {
  console_.Locate(3, 1);
  console_.PrintText(std::string(kColumns, '-'));
  console_.Locate(10, 5);
  console_.PrintText("x");
  EXPECT_EQ(console_.screen().At(10, 5).ch, 'x');
  EXPECT_TRUE(RowBlank(console_.screen(), 4));
  EXPECT_TRUE(RowBlank(console_.screen(), 11));
}

TEST_F(ConsoleTest, EmptyPrintTextChangesNothing) {
  console_.Locate(7, 30);
  console_.PrintText("");
  EXPECT_EQ(console_.screen().cursor_row(), 7);
  EXPECT_EQ(console_.screen().cursor_column(), 30);
  for (int row = 1; row <= kRows; ++row) EXPECT_TRUE(RowBlank(console_.screen(), row)) << row;
}

TEST_F(ConsoleTest, TwentyFullWidthLinesFillTwentyRows) {
  console_.ClearScreen();
  // Each full-width line takes one row, so twenty of them end with the cursor at row 21, column 1.
  for (int line = 0; line < 20; ++line) console_.PrintLine(std::string(kColumns, 'A' + line));
  const Screen& screen = console_.screen();
  for (int row = 1; row <= 20; ++row) {
    EXPECT_EQ(RowText(screen, row), std::string(kColumns, 'A' + row - 1)) << "row " << row;
  }
  for (int row = 21; row <= kRows; ++row) EXPECT_TRUE(RowBlank(screen, row)) << "row " << row;
  EXPECT_EQ(screen.cursor_row(), 21);
  EXPECT_EQ(screen.cursor_column(), 1);
}

TEST_F(ConsoleTest, LineEndingInColumnEightyTakesOneRow) {
  struct Case {
    const char* name;
    int16_t column;  // where the text starts on row 5
    bool split;      // written as PrintText of the text, then PrintLine("")
  };
  const Case cases[] = {
      {"full line", 1, false},
      {"second half of a row", 41, false},
      {"PrintText then empty PrintLine", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console_.ClearScreen();
    console_.Locate(5, c.column);
    // The text is sized to end exactly in column 80: 80 characters from column 1, and 40 from
    // column 41.
    const std::string text(kColumns - c.column + 1, '=');
    if (c.split) {
      console_.PrintText(text);
      console_.PrintLine("");
    } else {
      console_.PrintLine(text);
    }
    // Whether the line end comes with the text or after it, the cursor moves to the start of row 6
    // only once.
    EXPECT_EQ(console_.screen().cursor_row(), 6);
    EXPECT_EQ(console_.screen().cursor_column(), 1);
    console_.PrintLine("next");
    EXPECT_EQ(RowText(console_.screen(), 5).substr(c.column - 1), text);
    EXPECT_EQ(RowText(console_.screen(), 6), Padded("next"));
    EXPECT_EQ(console_.screen().cursor_row(), 7);
  }
}

TEST_F(ConsoleTest, LineEndOnRow24ScrollsRowsOneToTwentyFour) {
  LabelAllRows();
  console_.Locate(24, 10);
  // "end" goes in column 10 after "row 24", and its line end on the last scrolling row moves rows
  // 2 to 24 up one, drops row 1's label and leaves row 24 blank, while row 25 stays as it was.
  console_.PrintLine("end");
  const Screen& screen = console_.screen();
  for (int row = 1; row <= 22; ++row) {
    EXPECT_EQ(RowText(screen, row), Padded("row " + std::to_string(row + 1))) << "row " << row;
  }
  // "row 24" fills columns 1 to 6, so columns 7 to 9 stay blank before "end".
  EXPECT_EQ(RowText(screen, 23), Padded("row 24   end"));
  EXPECT_TRUE(RowBlank(screen, 24));
  EXPECT_EQ(RowText(screen, 25), Padded("row 25"));
  EXPECT_EQ(screen.cursor_row(), 24);
  EXPECT_EQ(screen.cursor_column(), 1);
}

TEST_F(ConsoleTest, FullWidthLineOnRow24ScrollsOnce) {
  LabelAllRows();
  console_.Locate(24, 1);
  // A full-width line on row 24 must scroll once; a second scroll would leave "row 24" on row 22
  // instead of "row 23".
  console_.PrintLine(std::string(kColumns, '#'));
  const Screen& screen = console_.screen();
  EXPECT_EQ(RowText(screen, 22), Padded("row 23"));
  EXPECT_EQ(RowText(screen, 23), std::string(kColumns, '#'));
  EXPECT_TRUE(RowBlank(screen, 24));
  EXPECT_EQ(RowText(screen, 25), Padded("row 25"));
  EXPECT_EQ(screen.cursor_row(), 24);
  EXPECT_EQ(screen.cursor_column(), 1);
}

TEST_F(ConsoleTest, LongRunOfLinesKeepsRow24BlankAndRow25Untouched) {
  console_.Locate(25, 1);
  // Row 25 is written first to show that no amount of scrolling reaches it.
  console_.PrintText("status");
  console_.Locate(1, 1);
  for (int line = 1; line <= 30; ++line) {
    std::string text = "line " + std::to_string(line);
    // Every line is padded to 80 columns, so each one also falls under the one-row rule for column
    // 80.
    console_.PrintLine(Padded(text));
  }
  // After line n (n >= 24) rows 1-23 hold lines n-22..n.
  const Screen& screen = console_.screen();
  for (int row = 1; row <= 23; ++row) {
    EXPECT_EQ(RowText(screen, row), Padded("line " + std::to_string(row + 7))) << "row " << row;
  }
  EXPECT_TRUE(RowBlank(screen, 24));
  EXPECT_EQ(RowText(screen, 25), Padded("status"));
  EXPECT_EQ(screen.cursor_row(), 24);
  EXPECT_EQ(screen.cursor_column(), 1);
}

TEST_F(ConsoleTest, WrittenCellsTakeTheCurrentColourOnBlack) {
  struct Case {
    int16_t colour;
    uint8_t attribute;
  };
  // Colours 16 to 31 become bit 7 plus the colour's low four bits, on black: 20 gives 0x80 + 4 =
  // 0x84, and 31 gives 0x8F.
  const Case cases[] = {
      {1, 0x01},  {9, 0x09},  {14, 0x0E}, {15, 0x0F},
      {16, 0x80}, {20, 0x84}, {31, 0x8F},  // blinking colours set bit 7
  };
  int16_t column = 1;
  for (const Case& c : cases) {
    // Each colour goes into its own column of row 3, where the second loop looks for it.
    console_.SetColour(c.colour);
    console_.Locate(3, column);
    console_.PrintText("x");
    ++column;
  }
  // Text already written keeps its colour when the colour changes.
  column = 1;
  for (const Case& c : cases) {
    EXPECT_EQ(console_.screen().At(3, column), (Cell{'x', c.attribute})) << "colour " << c.colour;
    ++column;
  }
}

TEST_F(ConsoleTest, PrintLineUsesTheColourForItsTextOnly) {
  console_.SetColour(13);
  console_.Locate(2, 1);
  console_.PrintLine("ab");
  EXPECT_EQ(console_.screen().At(2, 1), (Cell{'a', 13}));
  EXPECT_EQ(console_.screen().At(2, 2), (Cell{'b', 13}));
  // The line end moves the cursor without painting the rest of the row, so column 3 stays Cell{}.
  EXPECT_EQ(console_.screen().At(2, 3), Cell{});
  EXPECT_TRUE(RowBlank(console_.screen(), 3));
}

TEST_F(ConsoleTest, ClearScreenBlanksEveryCellAndHomesTheCursor) {
  // Colour 20 is a blinking colour, so the test shows that ClearScreen blanks cells to Cell{}
  // whatever the current colour.
  console_.SetColour(20);
  LabelAllRows();
  console_.Locate(12, 40);
  // Forty-one stars from column 40 end in column 80.
  console_.PrintText(std::string(41, '*'));
  console_.ClearScreen();
  const Screen& screen = console_.screen();
  for (int row = 1; row <= kRows; ++row) EXPECT_TRUE(RowBlank(screen, row)) << "row " << row;
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_column(), 1);
  console_.PrintText("z");
  EXPECT_EQ(screen.At(1, 1).ch, 'z');
}

TEST_F(ConsoleTest, ClearScreenInGraphicsModeBlanksPixels) {
  console_.SetScreenMode(9);
  console_.DrawRect(10, 10, 300, 200, 11);
  console_.Locate(5, 5);
  console_.PrintText("text");
  // The ASSERT makes sure something is lit for ClearScreen to remove.
  ASSERT_GT(LitPixels(console_.screen()), 0);
  console_.ClearScreen();
  EXPECT_EQ(LitPixels(console_.screen()), 0);
  EXPECT_TRUE(RowBlank(console_.screen(), 5));
  EXPECT_EQ(console_.screen().cursor_row(), 1);
  EXPECT_EQ(console_.screen().cursor_column(), 1);
}

TEST_F(ConsoleTest, HideCursorHidesIt) {
  console_.HideCursor();
  console_.ClearScreen();
  // The hidden cursor stays hidden through ClearScreen and a PrintLine.
  console_.PrintLine("still hidden");
  EXPECT_FALSE(console_.screen().cursor_visible());
}

// ---------------------------------------------------------------------------
// Screen modes and graphics

TEST_F(ConsoleTest, SetScreenModeLeavesABlankScreenWithTheCursorHome) {
  // The pairs cover text to graphics, graphics to text, and one graphics mode to another.
  const int16_t switches[][2] = {{0, 9}, {9, 0}, {0, 2}, {2, 8}, {8, 0}};
  for (const auto& modes : switches) {
    SCOPED_TRACE(testing::Message() << modes[0] << " to " << modes[1]);
    console_.SetScreenMode(modes[0]);
    LabelAllRows();
    // In mode 0 the rectangle draws nothing, so for the switch out of mode 0 only the labels are
    // there to be cleared.
    console_.DrawRect(0, 0, 100, 100, 14);
    // The cursor is moved off home first, so finding it at 1,1 afterwards shows that the switch
    // homed it.
    console_.Locate(17, 33);
    console_.SetScreenMode(modes[1]);
    const Screen& screen = console_.screen();
    EXPECT_EQ(screen.mode(), modes[1]);
    for (int row = 1; row <= kRows; ++row) EXPECT_TRUE(RowBlank(screen, row)) << "row " << row;
    EXPECT_EQ(LitPixels(screen), 0);
    EXPECT_EQ(screen.cursor_row(), 1);
    EXPECT_EQ(screen.cursor_column(), 1);
  }
}

TEST_F(ConsoleTest, CharacterInGraphicsModeBlanksItsCellOnly) {
  struct Case {
    int16_t mode;
    int cell_height;
    char ch;
  };
  // Modes 2 and 8 have 8-pixel cells and modes 9 and 16 have 14-pixel ones; each height is tried
  // with a letter and with a space, and a space must clear the cell too.
  const Case cases[] = {{2, 8, 'X'}, {8, 8, ' '}, {9, 14, 'X'}, {16, 14, ' '}};
  const int16_t row = 3, column = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " char '" << c.ch << "'");
    // The mode switch blanks the screen, so no case sees the drawings of the one before it.
    console_.SetScreenMode(c.mode);
    // For row 3, column 5 in mode 9, the cell spans x 32 to 39 and y 28 to 41.
    const int16_t left = (column - 1) * 8, right = left + 7;
    const int16_t top = (row - 1) * c.cell_height, bottom = top + c.cell_height - 1;
    // One outline on the cell's own border, one just around it in the
    // neighbouring cells, and a diagonal mark inside the cell.
    console_.DrawRect(left, top, right, bottom, 9);
    console_.DrawRect(left - 1, top - 1, right + 1, bottom + 1, 10);
    console_.DrawRect(left + 3, top + 3, left + 4, top + 4, 11);
    console_.SetColour(14);
    console_.Locate(row, column);
    console_.PrintText(std::string(1, c.ch));

    const Screen& screen = console_.screen();
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) ASSERT_EQ(screen.Pixel(x, y), 0) << x << "," << y;
    }
    // The surrounding outline is intact: 10 by (cell height + 2) pixels.
    EXPECT_EQ(LitPixels(screen), 2 * 10 + 2 * c.cell_height);
    EXPECT_EQ(screen.Pixel(left - 1, top - 1), 10);
    EXPECT_EQ(screen.Pixel(right + 1, bottom + 1), 10);
    EXPECT_EQ(screen.At(row, column), (Cell{static_cast<uint8_t>(c.ch), 14}));
  }
}

TEST_F(ConsoleTest, DrawRectDrawsTheOutlineOnly) {
  console_.SetScreenMode(9);
  console_.DrawRect(0, 29, 320, 300, 12);
  const Screen& screen = console_.screen();
  struct Point {
    int x, y;
  };
  // The lit points are the four corners and the middle of each edge.
  for (Point p : {Point{0, 29}, Point{320, 29}, Point{0, 300}, Point{320, 300},  // corners
                  Point{160, 29}, Point{160, 300}, Point{0, 150}, Point{320, 150}}) {
    EXPECT_EQ(screen.Pixel(p.x, p.y), 12) << p.x << "," << p.y;
  }
  // Points one pixel beyond each edge must stay unlit, like the centre.
  for (Point p : {Point{1, 30}, Point{319, 299}, Point{160, 150},                   // inside
                  Point{321, 29}, Point{0, 28}, Point{0, 301}, Point{321, 300}}) {  // outside
    EXPECT_EQ(screen.Pixel(p.x, p.y), 0) << p.x << "," << p.y;
  }
  // 321 pixels across, 272 down.
  EXPECT_EQ(LitPixels(screen), 2 * 321 + 2 * 270);
}

TEST_F(ConsoleTest, DrawRectLeavesTheInsideAsItWas) {
  console_.SetScreenMode(9);
  // The 11 by 11 outline lights 4 * 10 = 40 pixels and the 31 by 31 one lights 4 * 30 = 120, and
  // the outer one must not paint over the inner.
  console_.DrawRect(100, 100, 110, 110, 13);
  console_.DrawRect(90, 90, 120, 120, 9);
  EXPECT_EQ(console_.screen().Pixel(100, 100), 13);
  EXPECT_EQ(console_.screen().Pixel(110, 105), 13);
  EXPECT_EQ(console_.screen().Pixel(90, 90), 9);
  EXPECT_EQ(LitPixels(console_.screen()), 40 + 120);
}

TEST_F(ConsoleTest, DrawRectAcceptsCornersInAnyOrder) {
  struct Corners {
    int16_t x1, y1, x2, y2;
  };
  // The same rectangle is named from each pair of opposite corners, with x, y or both swapped.
  const Corners orders[] = {
      {0, 29, 320, 300}, {320, 300, 0, 29}, {320, 29, 0, 300}, {0, 300, 320, 29}};
  console_.SetScreenMode(9);
  console_.DrawRect(orders[0].x1, orders[0].y1, orders[0].x2, orders[0].y2, 10);
  // The first order's drawing is the reference; the loop draws it again as its first case.
  const std::vector<uint8_t> reference = Pixels(console_.screen());
  ASSERT_GT(LitPixels(console_.screen()), 0);
  for (const Corners& c : orders) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    // ClearScreen between drawings, so each comparison sees one rectangle only.
    console_.ClearScreen();
    console_.DrawRect(c.x1, c.y1, c.x2, c.y2, 10);
    EXPECT_TRUE(Pixels(console_.screen()) == reference);
  }
}

TEST_F(ConsoleTest, DrawRectOfZeroWidthOrHeight) {
  struct Case {
    int16_t x1, y1, x2, y2;
    int lit;
  };
  // A single point lights 1 pixel, and a flat or upright line of ten pixels, 50 to 59 or 60 to 69,
  // lights 10; the last case gives its y values in falling order.
  const Case cases[] = {{50, 60, 50, 60, 1}, {50, 60, 59, 60, 10}, {50, 69, 50, 60, 10}};
  console_.SetScreenMode(9);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    console_.ClearScreen();
    console_.DrawRect(c.x1, c.y1, c.x2, c.y2, 9);
    EXPECT_EQ(LitPixels(console_.screen()), c.lit);
    EXPECT_EQ(console_.screen().Pixel(c.x1, c.y1), 9);
    EXPECT_EQ(console_.screen().Pixel(c.x2, c.y2), 9);
  }
}

TEST_F(ConsoleTest, DrawRectIsClippedToTheModesHeight) {
  struct Case {
    int16_t mode;
    int height;
  };
  // Modes 2 and 8 are 200 lines high and mode 9 is 350; a rectangle down to y 329 loses its bottom
  // edge in the first two.
  const Case cases[] = {{2, 200}, {8, 200}, {9, 350}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    console_.SetScreenMode(c.mode);
    console_.DrawRect(0, 0, 639, 329, 11);
    const Screen& screen = console_.screen();
    // The lowest row drawn is 199 in the 200-line modes and 329 in mode 9.
    const int last = std::min(329, c.height - 1);
    EXPECT_EQ(screen.Pixel(0, 0), 11);
    EXPECT_EQ(screen.Pixel(639, 0), 11);
    EXPECT_EQ(screen.Pixel(320, 0), 11);
    EXPECT_EQ(screen.Pixel(0, last), 11);
    EXPECT_EQ(screen.Pixel(639, last), 11);
    // Pixel 1 on that row is lit only by a bottom edge, so it tells a real edge from the ends of
    // the sides.
    EXPECT_EQ(screen.Pixel(1, last), c.height > 329 ? 11 : 0);
    for (int y = c.height; y < kPixelHeight; ++y) {
      EXPECT_EQ(screen.Pixel(0, y), 0) << "y " << y;
      EXPECT_EQ(screen.Pixel(639, y), 0) << "y " << y;
    }
    // Top edge and both sides; the bottom edge only where the mode reaches it.
    const int expected = c.height > 329 ? 2 * 640 + 2 * 328 : 640 + 2 * (c.height - 1);
    EXPECT_EQ(LitPixels(screen), expected);
  }
}

TEST_F(ConsoleTest, DrawRectInTextModeDrawsNothing) {
  console_.SetScreenMode(0);
  console_.Locate(2, 2);
  console_.PrintText("keep");
  // Neither the full-screen rectangle nor the smaller one may light a pixel or touch the text on
  // row 2.
  console_.DrawRect(0, 0, 639, 329, 12);
  console_.DrawRect(8, 14, 100, 100, 9);
  EXPECT_EQ(LitPixels(console_.screen()), 0);
  // Column 1 was never written, so the row reads " keep".
  EXPECT_EQ(RowText(console_.screen(), 2), Padded(" keep"));
}

// ---------------------------------------------------------------------------
// Keys

TEST_F(ConsoleTest, ReadMenuKeyReturnsTheFirstAcceptedKey) {
  struct Case {
    const char* keys;
    std::string typed;
    std::string expected;
  };
  // ReadMenuKey upper-cases a letter, skips keys not in its list and always counts Esc; in every
  // case the accepted key is the last one typed.
  const Case cases[] = {
      {"PVRQB", "xp", "P"},                   // x ignored, p upper-cased
      {"PVRQB", "\x1b", "\x1b"},              // Esc always accepted
      {"BQ", "\x1b", "\x1b"},                 //
      {"BQ", "pq", "Q"},                      // p is not in this menu
      {"PQB", "1 ?b", "B"},                   //
      {"PVRQB", std::string("\0v", 2), "V"},  // a key without a character
      {"PVRQB", "R", "R"},                    //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keys << " typed " << testing::PrintToString(c.typed));
    host_.Type(c.typed);
    EXPECT_EQ(console_.ReadMenuKey(c.keys), c.expected);
    // The ignored keys are gone, and nothing was typed after the accepted one.
    EXPECT_EQ(console_.PollKey(), "");
  }
}

TEST_F(ConsoleTest, ReadMenuKeyKeepsWaitingPastUnacceptedKeys) {
  host_.Type("pxv");
  // The headless host throws KeysExhausted when a read finds no scripted key left, which shows
  // that the routine went on waiting after all three unaccepted keys.
  EXPECT_THROW(console_.ReadMenuKey("BQ"), KeysExhausted);
  EXPECT_EQ(host_.keys_left(), 0u);
}

TEST_F(ConsoleTest, ReadMenuKeyLeavesTheKeysTypedAfterIt) {
  host_.Type("qb");
  // Only q is taken by the first call; b is still there for the second.
  EXPECT_EQ(console_.ReadMenuKey("PQB"), "Q");
  EXPECT_EQ(console_.ReadMenuKey("PQB"), "B");
}

TEST_F(ConsoleTest, ReadKeyNeitherEchoesNorMovesTheCursor) {
  console_.Locate(10, 20);
  host_.Type("k");
  EXPECT_EQ(console_.ReadKey(), "k");
  EXPECT_EQ(console_.screen().cursor_row(), 10);
  EXPECT_EQ(console_.screen().cursor_column(), 20);
  for (int row = 1; row <= kRows; ++row) EXPECT_TRUE(RowBlank(console_.screen(), row)) << row;
}

TEST_F(ConsoleTest, PollKeyNeverWaits) {
  // This is called twice with nothing typed, and neither call throws KeysExhausted, unlike the
  // waiting reads.
  EXPECT_EQ(console_.PollKey(), "");
  EXPECT_EQ(console_.PollKey(), "");
}

TEST_F(ConsoleTest, PollKeyReturnsWaitingKeysInOrder) {
  host_.Type("ab");
  EXPECT_EQ(console_.PollKey(), "a");
  EXPECT_EQ(console_.PollKey(), "b");
  EXPECT_EQ(console_.PollKey(), "");
}

TEST_F(ConsoleTest, WaitAnyKeyTakesTheWaitingKey) {
  host_.Type("z");
  console_.WaitAnyKey();
  // The key leaves both the console's keys() and the host's script.
  EXPECT_TRUE(console_.keys().empty());
  EXPECT_EQ(host_.keys_left(), 0u);
  EXPECT_EQ(console_.PollKey(), "");
}

TEST_F(ConsoleTest, WaitAnyKeyTakesOnlyOneKey) {
  host_.Type("zy");
  console_.WaitAnyKey();
  EXPECT_EQ(console_.PollKey(), "y");
}

TEST_F(ConsoleTest, WaitAnyKeyWaitsWhenNoKeyIsTyped) {
  EXPECT_THROW(console_.WaitAnyKey(), KeysExhausted);
}

TEST_F(ConsoleTest, SleepSecondsPausesWholeSeconds) {
  console_.SleepSeconds(1);
  console_.SleepSeconds(3);
  // The host records each pause in milliseconds, in call order.
  EXPECT_EQ(host_.pauses_ms(), (std::vector<int>{1000, 3000}));
}

// ---------------------------------------------------------------------------
// Clock

TEST_F(ConsoleTest, CurrentTimeIsHoursMinutesSecondsWithLeadingZeros) {
  struct Case {
    int hour, minute, second;
    const char* text;
  };
  // The time is always on the 24-hour clock, with two digits to a field, joined by colons.
  const Case cases[] = {{21, 5, 9, "21:05:09"},
                        {0, 0, 0, "00:00:00"},
                        {9, 30, 0, "09:30:00"},
                        {23, 59, 59, "23:59:59"}};
  for (const Case& c : cases) {
    // The date is fixed; only the time fields matter here.
    host_.SetClock(ClockReading{1990, 6, 15, c.hour, c.minute, c.second});
    EXPECT_EQ(console_.CurrentTime(), c.text);
  }
}

TEST_F(ConsoleTest, CurrentDateIsMonthDayYearWithLeadingZeros) {
  struct Case {
    int year, month, day;
    const char* text;
  };
  // The month comes first, then the day and a four-digit year, joined by hyphens.
  const Case cases[] = {
      {1989, 3, 7, "03-07-1989"}, {2024, 12, 31, "12-31-2024"}, {2000, 1, 1, "01-01-2000"}};
  for (const Case& c : cases) {
    host_.SetClock(ClockReading{c.year, c.month, c.day, 12, 0, 0});
    EXPECT_EQ(console_.CurrentDate(), c.text);
  }
}

// ---------------------------------------------------------------------------
// Code page 437

TEST(Cp437Test, BytesShowTheirPcGlyphs) {
  struct Case {
    uint8_t byte;
    char32_t code_point;
  };
  // Bytes 0 and 32 both show as a space, while 127 and control bytes such as 1 show their PC
  // glyphs.
  const Case cases[] = {
      {201, U'╔'}, {205, U'═'}, {187, U'╗'}, {200, U'╚'}, {188, U'╝'}, {186, U'║'},
      {1, U'☺'},   {127, U'⌂'}, {0, U' '},   {32, U' '},  {'A', U'A'}, {130, U'é'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.code_point) << "byte " << int{c.byte};
  }
  // The NUL byte is added on its own and, like byte 0 above, comes out as a space.
  EXPECT_EQ(Cp437ToUtf8(std::string("\xC9\xCD\xBB\x01\x7F", 5) + std::string(1, '\0')), "╔═╗☺⌂ ");
}

TEST(Cp437Test, GlyphsMapBackToTheirBytes) {
  struct Case {
    char32_t code_point;
    uint8_t byte;
  };
  const Case cases[] = {
      {U'╔', 201}, {U'═', 205}, {U'╗', 187}, {U'☺', 1}, {U'⌂', 127}, {U' ', 32}, {U'Z', 'Z'},
  };
  for (const Case& c : cases) {
    uint8_t byte = 0;
    EXPECT_TRUE(UnicodeToCp437(c.code_point, byte)) << "U+" << std::hex << int(c.code_point);
    EXPECT_EQ(byte, c.byte) << "U+" << std::hex << int(c.code_point);
  }
  // 77 is a sentinel; only the false result is checked for U+20AC, which has no byte in code page
  // 437.
  uint8_t byte = 77;
  EXPECT_FALSE(UnicodeToCp437(U'€', byte));
  EXPECT_EQ(Utf8ToCp437("╔═╗ ☺⌂"), std::string("\xC9\xCD\xBB\x20\x01\x7F", 6));
  // In Utf8ToCp437, a code point with no code page 437 byte becomes '?'.
  EXPECT_EQ(Utf8ToCp437("a€b"), "a?b");
}

TEST(Cp437Test, EveryByteButZeroSurvivesARoundTrip) {
  std::string all;
  // Byte 0 is left out because it converts to a space and would come back as 32.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp437(Cp437ToUtf8(all)), all);
}

}  // namespace
}  // namespace corvan
