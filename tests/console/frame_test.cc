// Composed frames and console fonts: PSF files read with their Unicode
// tables (and rejected when malformed), the PC glyph set composed from two
// fonts (box lines from one, letters from the other, look-alikes for what
// neither has) and the system's sets showing all 256 characters apart where
// the PC did, and the composition of the pixel plane with the
// cells written in a graphics mode (a glyph replaces the pixels under it,
// a space blanks them, ClearScreen and a mode switch drop all text), text
// mode drawn cell by cell, and scaling.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/console_font.h"
#include "console/cp437.h"
#include "console/frame.h"
#include "console/pc_glyph_set.h"
#include "host/graphics/font_file.h"
#include "host/testing/headless_host.h"

namespace corvan {
namespace {

// One glyph of a test font: the characters it shows and its pixel rows.
struct TestGlyph {
  std::vector<char32_t> shows;
  std::vector<uint8_t> rows;
};

// Little-endian bytes of a 32-bit number.
void AppendLe32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

// A PSF2 font, 8 pixels wide, with a Unicode table.
std::string Psf2(int height, const std::vector<TestGlyph>& glyphs, uint32_t width = 8,
                 uint32_t flags = 1) {
  std::string bytes = "\x72\xB5\x4A\x86";
  for (uint32_t value : {0u, 32u, flags, static_cast<uint32_t>(glyphs.size()),
                         static_cast<uint32_t>(height), static_cast<uint32_t>(height), width}) {
    AppendLe32(bytes, value);
  }
  for (const TestGlyph& glyph : glyphs) {
    std::vector<uint8_t> rows = glyph.rows;
    rows.resize(height, 0);
    bytes.append(rows.begin(), rows.end());
  }
  for (const TestGlyph& glyph : glyphs) {
    for (char32_t code_point : glyph.shows) AppendUtf8(code_point, bytes);
    bytes.push_back('\xFF');
  }
  return bytes;
}

// A PSF1 font of 256 glyphs with a Unicode table; glyphs beyond the given
// ones are blank and show nothing.
std::string Psf1(int height, const std::vector<TestGlyph>& glyphs) {
  std::string bytes = {'\x36', '\x04', '\x02', static_cast<char>(height)};
  for (size_t i = 0; i < 256; ++i) {
    std::vector<uint8_t> rows = i < glyphs.size() ? glyphs[i].rows : std::vector<uint8_t>{};
    rows.resize(height, 0);
    bytes.append(rows.begin(), rows.end());
  }
  for (size_t i = 0; i < 256; ++i) {
    if (i < glyphs.size()) {
      for (char32_t code_point : glyphs[i].shows) {
        bytes.push_back(static_cast<char>(code_point & 0xFF));
        bytes.push_back(static_cast<char>(code_point >> 8));
      }
    }
    bytes += "\xFF\xFF";
  }
  return bytes;
}

// The test font's glyph for 'A' and its look: a frame with a bar.
const std::vector<uint8_t> kGlyphA = {0xFF, 0x81, 0x81, 0xFF, 0x81, 0x81, 0x81,
                                      0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF};
const std::vector<TestGlyph> kTestGlyphs = {
    {{U' '}, {}},
    {{U'A', U'\u0391'}, kGlyphA},       // Latin and Greek capital A
    {{U'\u25B6'}, {0x80, 0xC0, 0xE0}},  // a triangle, the look-alike of the pointer
};

ConsoleFont TestFont(int height) { return *ConsoleFont::FromPsf(Psf2(height, kTestGlyphs)); }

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

TEST(ConsoleFontTest, FindsGlyphsThroughTheUnicodeTable) {
  struct Case {
    std::string name;
    std::string bytes;
    char32_t code_point;
    std::optional<uint8_t> first_row;  // nullopt: no glyph
  };
  const std::vector<Case> cases = {
      {"psf2 latin", Psf2(14, kTestGlyphs), U'A', 0xFF},
      {"psf2 second entry", Psf2(14, kTestGlyphs), U'\u0391', 0xFF},
      {"psf2 look-alike", Psf2(14, kTestGlyphs), U'\u25BA', 0x80},
      {"psf2 missing", Psf2(14, kTestGlyphs), U'B', std::nullopt},
      {"psf1 latin", Psf1(8, kTestGlyphs), U'A', 0xFF},
      {"psf1 look-alike", Psf1(8, kTestGlyphs), U'\u25BA', 0x80},
      {"psf1 missing", Psf1(8, kTestGlyphs), U'B', std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<ConsoleFont> font = ConsoleFont::FromPsf(c.bytes);
    ASSERT_TRUE(font.has_value());
    const uint8_t* glyph = font->Glyph(c.code_point);
    if (!c.first_row) {
      EXPECT_EQ(glyph, nullptr);
    } else {
      ASSERT_NE(glyph, nullptr);
      EXPECT_EQ(glyph[0], *c.first_row);
    }
  }
}

TEST(ConsoleFontTest, RejectsWhatIsNotAUsableFont) {
  const std::string good = Psf2(14, kTestGlyphs);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", ""},
      {"not a font", std::string(64, 'x')},
      {"nine pixels wide", Psf2(14, kTestGlyphs, 9)},
      {"no unicode table", Psf2(14, kTestGlyphs, 8, 0)},
      {"glyphs cut short", good.substr(0, 32 + 14)},
      {"psf1 without table", std::string("\x36\x04\x00\x0E", 4) + std::string(256 * 14, '\0')},
      {"psf1 cut short", Psf1(8, kTestGlyphs).substr(0, 100)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(ConsoleFont::FromPsf(bytes).has_value());
  }
}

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

// The rows of a glyph as text, or "none".
std::string Rows(const ConsoleFont& font, char32_t code_point) {
  const uint8_t* rows = font.Glyph(code_point);
  return rows == nullptr ? "none" : std::string(rows, rows + font.height());
}

TEST(PcGlyphSetTest, TakesEachCharacterFromTheFontThatShouldDrawIt) {
  // The text font draws the double line as a single one and lacks the
  // ring a; the box font keeps the double line and has its own A.
  const std::vector<TestGlyph> text_glyphs = {
      {{U'A'}, kGlyphA},
      {{U'\u2550', U'\u2500'}, {0, 0, 0, 0, 0, 0, 0xFF}},  // double and single line
      {{U'\u00AC'}, {0, 0, 0, 0, 0xFE, 0x06, 0x06}},       // not sign
      {{U'\u25B6'}, {0x80, 0xC0, 0xE0}},
  };
  const std::vector<TestGlyph> box_glyphs = {
      {{U'A'}, {0x18}},
      {{U'\u2550'}, {0, 0, 0, 0, 0, 0xFF, 0, 0xFF}},
      {{U'\u00E5'}, {0x18, 0x24}},
  };
  const ConsoleFont text_font = *ConsoleFont::FromPsf(Psf2(14, text_glyphs));
  const ConsoleFont box_font = *ConsoleFont::FromPsf(Psf2(14, box_glyphs));
  const std::optional<ConsoleFont> set = ComposePcGlyphSet(text_font, box_font);
  ASSERT_TRUE(set.has_value());
  ASSERT_EQ(set->height(), 14);

  const std::vector<std::pair<char32_t, std::string>> cases = {
      {U'A', Rows(text_font, U'A')},            // letters from the text font
      {U'\u2550', Rows(box_font, U'\u2550')},   // box lines from the box font
      {U'\u2500', Rows(text_font, U'\u2500')},  // ... or the text font's when it lacks them
      {U'\u00E5', Rows(box_font, U'\u00E5')},   // what the text font lacks
      {U'\u25BA', Rows(text_font, U'\u25B6')},  // the pointer as its triangle
      {U'\u2310', std::string("\0\0\0\0\x7F\x60\x60", 7) + std::string(7, '\0')},
      {U'B', "none"},  // neither has it
  };
  for (const auto& [code_point, rows] : cases) {
    SCOPED_TRACE(static_cast<uint32_t>(code_point));
    EXPECT_EQ(Rows(*set, code_point), rows);
  }
  // The drawn look-alikes show something, each its own shape.
  std::vector<std::string> drawn;
  for (char32_t code_point : {U'\u20A7', U'\u221E', U'\u2229', U'\u2261'}) {
    drawn.push_back(Rows(*set, code_point));
    EXPECT_NE(drawn.back(), "none");
    EXPECT_NE(drawn.back(), std::string(14, '\0'));
  }
  std::sort(drawn.begin(), drawn.end());
  EXPECT_EQ(std::unique(drawn.begin(), drawn.end()), drawn.end());

  EXPECT_FALSE(ComposePcGlyphSet(text_font, TestFont(8)).has_value());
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
