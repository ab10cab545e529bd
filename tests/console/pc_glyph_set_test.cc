// The PC glyph set composed from two fonts: box lines from one, letters from
// the other, look-alikes for what neither has.
#include "console/pc_glyph_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/console_font.h"
#include "test_fonts.h"

namespace corvan {
namespace {

using corvan::testing::kGlyphA;
using corvan::testing::kTestGlyphs;
using corvan::testing::Psf1;
using corvan::testing::Psf2;
using corvan::testing::Rows;
using corvan::testing::TestFont;
using corvan::testing::TestGlyph;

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

}  // namespace
}  // namespace corvan
