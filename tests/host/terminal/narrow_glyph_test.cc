// The glyphs of a terminal whose locale is not UTF-8: box drawing through
// the terminal's line-drawing set, shades and blocks, the nearest ASCII
// forms of the other PC characters, braille art as ASCII dots, and never a
// control byte.
#include "host/terminal/narrow_glyph.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "console/cp437.h"

namespace corvan {
namespace {

// Curses on an xterm that writes nowhere: the line-drawing set is known.
class NarrowGlyphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    out_ = std::fopen("/dev/null", "w");
    in_ = std::fopen("/dev/null", "r");
    terminal_ = newterm("xterm", out_, in_);
    ASSERT_NE(terminal_, nullptr);
  }
  void TearDown() override {
    if (terminal_ != nullptr) {
      endwin();
      delscreen(terminal_);
    }
    std::fclose(out_);
    std::fclose(in_);
  }

  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
  SCREEN* terminal_ = nullptr;
};

TEST_F(NarrowGlyphTest, PcCharactersTakeTheirNearestForms) {
  struct Case {
    const char* name;
    uint8_t pc;
    chtype narrow;
  };
  const Case cases[] = {
      {"letter", 'A', 'A'},
      {"double top-left corner", 0xc9, ACS_ULCORNER},
      {"single top-left corner", 0xda, ACS_ULCORNER},
      {"double bottom-right corner", 0xbc, ACS_LRCORNER},
      {"double horizontal", 0xcd, ACS_HLINE},
      {"double vertical", 0xba, ACS_VLINE},
      {"mixed left tee", 0xc7, ACS_LTEE},
      {"double upward tee", 0xca, ACS_BTEE},
      {"double cross", 0xce, ACS_PLUS},
      {"light shade", 0xb0, ACS_BOARD},
      {"dark shade", 0xb2, ACS_CKBOARD},
      {"full block", 0xdb, ACS_BLOCK},
      {"e acute", 0x82, 'e'},
      {"one half", 0xab, '/'},
      {"sterling", 0x9c, 'L'},
      {"alpha", 0xe0, 'a'},
      {"smiling face", 0x01, 'o'},
      {"house", 0x7f, '^'},
      {"no-break space", 0xff, ' '},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NarrowGlyph(Cp437ToUnicode(c.pc)), c.narrow);
  }
}

TEST_F(NarrowGlyphTest, NoPcCharacterBecomesAControlByte) {
  for (int pc = 0; pc < 256; ++pc) {
    const chtype narrow = NarrowGlyph(Cp437ToUnicode(static_cast<uint8_t>(pc)));
    const chtype character = narrow & A_CHARTEXT;
    EXPECT_TRUE(character >= 0x20 && character < 0x7f) << "PC character " << pc;
  }
}

TEST_F(NarrowGlyphTest, BrailleArtBecomesDotsOfAscii) {
  EXPECT_EQ(NarrowGlyph(0x2800), chtype(' '));
  EXPECT_EQ(NarrowGlyph(0x2801), chtype('.'));
  EXPECT_EQ(NarrowGlyph(0x2807), chtype(':'));
  EXPECT_EQ(NarrowGlyph(0x28ff), chtype('#'));
  EXPECT_EQ(NarrowGlyph(U'\u4e00'), chtype('?'));  // no PC character at all
}

}  // namespace
}  // namespace corvan
