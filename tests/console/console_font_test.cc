// Console fonts: PSF1 and PSF2 files read with their Unicode tables, and
// rejected when malformed.
#include "console/console_font.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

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

TEST(ConsoleFontTest, FindsGlyphsThroughTheUnicodeTable) {
  struct Case {
    std::string name;
    std::string bytes;
    char32_t code_point;
    std::optional<uint8_t> first_row;  // nullopt: no glyph
  };
  // Both builders use the same test glyphs, and the first glyph row tells which glyph came back:
  // 0xFF for the one that U+0041 and, in PSF2, U+0391 lead to, and 0x80 for the one reached
  // through U+25BA.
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
    // An ASSERT inside the loop returns from the whole test, so a font that fails to load also
    // ends the remaining cases.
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
  // Psf2's third argument sets the glyph width, and its fourth, as 0, leaves out the Unicode
  // table; the cut-short font keeps a 32-byte header and one 14-byte glyph, and the PSF1 case
  // carries 256 glyphs of 14 zero bytes after its four header bytes.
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

}  // namespace
}  // namespace corvan
