// The system's console fonts as the PC glyph sets: all 256 characters
// shown, apart where the PC's were, and double lines drawn double.
#include "host/graphics/font_file.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "console/console_font.h"
#include "console/cp437.h"
#include "test_fonts.h"

namespace corvan {
namespace {

using corvan::testing::Rows;

TEST(SystemFontTest, ShowsEveryCharacterOfThePcSet) {
  for (int height : {8, 14}) {
    SCOPED_TRACE(height);
    const ConsoleFont* font = SystemFont(height);
    ASSERT_NE(font, nullptr) << "console-setup-linux's Uni2-VGA fonts are missing";
    EXPECT_EQ(font->height(), height);
    for (int byte = 1; byte < 256; ++byte) {
      EXPECT_NE(font->Glyph(Cp437ToUnicode(static_cast<uint8_t>(byte))), nullptr) << byte;
    }
    const uint8_t* space = font->Glyph(U' ');
    EXPECT_EQ(std::string(space, space + height), std::string(height, '\0'));
  }
}

// Counts the separate strokes a line of pixels crosses.
int Strokes(const std::vector<bool>& lit) {
  int strokes = 0;
  for (size_t i = 0; i < lit.size(); ++i) strokes += lit[i] && (i == 0 || !lit[i - 1]);
  return strokes;
}

TEST(SystemFontTest, AllCharactersLookApartWhereThePcsDid) {
  // On the PC only the blanks look alike: code 0, the space and code 255.
  const std::set<int> blanks = {0, 32, 255};
  for (int height : {8, 14}) {
    SCOPED_TRACE(height);
    const ConsoleFont* font = SystemFont(height);
    ASSERT_NE(font, nullptr);
    std::map<std::string, std::set<int>> bytes_of_shape;
    for (int byte = 0; byte < 256; ++byte) {
      bytes_of_shape[Rows(*font, Cp437ToUnicode(static_cast<uint8_t>(byte)))].insert(byte);
    }
    for (const auto& [shape, bytes] : bytes_of_shape) {
      if (bytes.size() == 1) continue;
      EXPECT_EQ(bytes, blanks) << "these look alike: " << ::testing::PrintToString(bytes);
    }
    EXPECT_EQ(bytes_of_shape.size(), 256u - blanks.size() + 1);
  }
}

TEST(SystemFontTest, DoubleLinesAreDrawnDouble) {
  // Each box character is cut at the cell's edge where its lines leave it:
  // a cut across the horizontal lines (the left or right pixel column) and
  // one across the vertical lines (the top or bottom pixel row).
  struct Case {
    uint8_t byte;
    bool right;   // cut the right column, else the left
    bool bottom;  // cut the bottom row, else the top
    int horizontal_lines;
    int vertical_lines;
  };
  const std::vector<Case> cases = {
      {0xC4, false, false, 1, 0},  // ─
      {0xCD, false, false, 2, 0},  // ═
      {0xB3, false, false, 0, 1},  // │
      {0xBA, false, false, 0, 2},  // ║
      {0xC9, true, true, 2, 2},    // ╔
      {0xBB, false, true, 2, 2},   // ╗
      {0xC8, true, false, 2, 2},   // ╚
      {0xBC, false, false, 2, 2},  // ╝
      {0xCE, false, false, 2, 2},  // ╬
      {0xD5, true, true, 2, 1},    // ╒
      {0xD6, true, true, 1, 2},    // ╓
  };
  for (int height : {8, 14}) {
    const ConsoleFont* font = SystemFont(height);
    ASSERT_NE(font, nullptr);
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << height << " " << static_cast<int>(c.byte));
      const uint8_t* rows = font->Glyph(Cp437ToUnicode(c.byte));
      ASSERT_NE(rows, nullptr);
      std::vector<bool> column, row;
      const uint8_t column_bit = c.right ? 0x01 : 0x80;
      for (int y = 0; y < height; ++y) column.push_back(rows[y] & column_bit);
      const uint8_t row_bits = rows[c.bottom ? height - 1 : 0];
      for (int x = 0; x < 8; ++x) row.push_back(row_bits & (0x80 >> x));
      EXPECT_EQ(Strokes(column), c.horizontal_lines);
      EXPECT_EQ(Strokes(row), c.vertical_lines);
    }
  }
}

}  // namespace
}  // namespace corvan
