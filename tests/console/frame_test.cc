// The composition of the pixel plane with the cells written in a graphics
// mode (a glyph replaces the pixels under it, a space blanks them,
// ClearScreen and a mode switch drop all text), text mode drawn cell by
// cell, scrolling, and scaling.
#include "console/frame.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/console_font.h"
#include "host/testing/headless_host.h"
#include "test_fonts.h"

namespace corvan {
namespace {

using corvan::testing::TestFont;

// The pixels of one character cell as text: '.' for black, else a hex digit.
std::string CellPicture(const Frame& frame, int row, int column, int cell_height) {
  std::string picture;
  for (int y = (row - 1) * cell_height; y < row * cell_height; ++y) {
    for (int x = (column - 1) * 8; x < column * 8; ++x) {
      const uint8_t colour = frame.At(x, y);
      picture.push_back(colour == 0 ? '.' : "0123456789ABCDEF"[colour]);
    }
    picture.push_back('\n');
  }
  return picture;
}

// A line repeated count times.
std::string Repeated(std::string_view line, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

// A console in a graphics mode with a block of pixels filled in colour 9
// over cells (2,2)-(3,3) and beyond.
class ComposeTest : public ::testing::Test {
 protected:
  void FillBlock(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
    for (int16_t y = y1; y <= y2; ++y) console_.DrawRect(x1, y, x2, y, colour);
  }
  Frame Compose() { return ComposeFrame(console_.screen(), font14_); }

  HeadlessHost host_;
  Console console_{host_};
  ConsoleFont font14_ = TestFont(14);
};

TEST_F(ComposeTest, AGlyphCellReplacesThePixelsUnderIt) {
  console_.SetScreenMode(9);
  FillBlock(4, 10, 30, 40, 9);
  console_.Locate(2, 2);
  console_.SetColour(14);
  console_.PrintText("A");
  const Frame frame = Compose();
  EXPECT_EQ(frame.width, 640);
  EXPECT_EQ(frame.height, 350);
  EXPECT_EQ(CellPicture(frame, 2, 2, 14),
            "EEEEEEEE\n"
            "E......E\n"
            "E......E\n"
            "EEEEEEEE\n"
            "E......E\n"
            "E......E\n"
            "E......E\n"
            "E......E\n"
            "E......E\n"
            "E......E\n"
            "E......E\n"
            "E......E\n"
            "E......E\n"
            "EEEEEEEE\n");
  // The neighbours keep the drawing.
  EXPECT_EQ(CellPicture(frame, 2, 3, 14), Repeated("99999999\n", 14));
  EXPECT_EQ(frame.At(7, 13), 9);   // left of the cell
  EXPECT_EQ(frame.At(10, 15), 0);  // inside the cell, inside the glyph
}

TEST_F(ComposeTest, ASpaceBlanksItsCell) {
  console_.SetScreenMode(9);
  FillBlock(0, 0, 639, 50, 12);
  console_.Locate(2, 2);
  console_.PrintText(" ");
  const Frame frame = Compose();
  EXPECT_EQ(CellPicture(frame, 2, 2, 14), Repeated("........\n", 14));
  EXPECT_EQ(CellPicture(frame, 2, 3, 14), Repeated("CCCCCCCC\n", 14));
}

TEST_F(ComposeTest, RowsOfSpacesOverAnEffectBlankExactlyThoseCells) {
  console_.SetScreenMode(9);
  HeadlessHost other_host;
  Console tunnel_only(other_host);
  tunnel_only.SetScreenMode(9);
  for (Console* console : {&console_, &tunnel_only}) {
    int16_t colour = 9;
    for (int16_t k = 0; k < 47; ++k) {
      console->DrawRect(7 * k, 6 * k, 639 - 7 * k, 329 - 6 * k, colour);
      colour = colour == 14 ? 9 : colour + 1;
    }
  }
  for (int row : {9, 15, 18}) {
    console_.Locate(row, 3);
    console_.PrintText(std::string(77, ' '));
  }
  const Frame frame = Compose();
  const Frame tunnel = ComposeFrame(tunnel_only.screen(), font14_);
  int blanked_lit = 0;
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) {
      const int row = y / 14 + 1, column = x / 8 + 1;
      const bool blanked = (row == 9 || row == 15 || row == 18) && column >= 3 && column <= 79;
      if (blanked) {
        ASSERT_EQ(frame.At(x, y), 0) << x << "," << y;
        blanked_lit += tunnel.At(x, y) != 0;
      } else {
        ASSERT_EQ(frame.At(x, y), tunnel.At(x, y)) << x << "," << y;
      }
    }
  }
  EXPECT_GT(blanked_lit, 0);  // the spaces did cover some of the effect
}

TEST_F(ComposeTest, ClearScreenAndModeSwitchesDropTheText) {
  const Frame black = Frame{640, 350, std::vector<uint8_t>(640 * 350, 0)};
  console_.SetScreenMode(9);
  console_.PrintText("AAAA");
  console_.ClearScreen();
  EXPECT_EQ(Compose(), black);

  console_.PrintText("AAAA");
  console_.SetScreenMode(9);
  EXPECT_EQ(Compose(), black);

  // Text written in text mode is not carried into the graphics mode.
  console_.SetScreenMode(0);
  console_.PrintText("AAAA");
  console_.SetScreenMode(9);
  EXPECT_EQ(Compose(), black);
}

TEST_F(ComposeTest, TextModeDrawsEveryCellIn8x14) {
  console_.SetColour(10);
  console_.Locate(25, 80);
  console_.PrintText("A");
  const Frame frame = Compose();
  ASSERT_EQ(frame.height, 350);
  EXPECT_EQ(CellPicture(frame, 25, 80, 14).substr(0, 18), "AAAAAAAA\nA......A\n");
  EXPECT_EQ(CellPicture(frame, 1, 1, 14), Repeated("........\n", 14));
}

TEST_F(ComposeTest, LowModesAre640x200With8x8Cells) {
  const ConsoleFont font8 = TestFont(8);
  console_.SetScreenMode(2);
  console_.DrawRect(0, 0, 639, 329, 11);
  console_.Locate(25, 1);
  console_.SetColour(13);
  console_.PrintText("A");
  const Frame frame = ComposeFrame(console_.screen(), font8);
  ASSERT_EQ(frame.height, 200);
  EXPECT_EQ(frame.At(639, 199), 11);  // the sides reach the bottom edge
  EXPECT_EQ(CellPicture(frame, 25, 1, 8),
            "DDDDDDDD\nD......D\nD......D\nDDDDDDDD\nD......D\nD......D\nD......D\nD......D\n");
}

TEST_F(ComposeTest, ScrollingCarriesTheTextMarks) {
  console_.SetScreenMode(9);
  console_.Locate(24, 1);
  console_.PrintLine("A");
  EXPECT_TRUE(console_.screen().WrittenInGraphics(23, 1));
  EXPECT_FALSE(console_.screen().WrittenInGraphics(24, 1));
}

TEST(ScaleFrameTest, TakesThePixelUnderEachCentre) {
  const Frame source{4, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
  EXPECT_EQ(ScaleFrame(source, 8, 4).pixels,
            (std::vector<uint8_t>{1, 1, 2, 2, 3, 3, 4, 4, 1, 1, 2, 2, 3, 3, 4, 4,
                                  5, 5, 6, 6, 7, 7, 8, 8, 5, 5, 6, 6, 7, 7, 8, 8}));
  EXPECT_EQ(ScaleFrame(source, 2, 1).pixels, (std::vector<uint8_t>{6, 8}));
}

}  // namespace
}  // namespace corvan
