// Blank trimming: which ends are trimmed for each flag value, that the kept
// text moves to the front while the string keeps its length and the
// characters behind it, and that all-blank texts are left untouched.
#include "util/trim_blanks.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace corvan {
namespace {

TEST(TrimBlanksTest, TrimsTheSelectedEndsInPlace) {
  struct Case {
    const char* name;
    std::string text;
    int16_t flags;
    std::string after;  // the whole string afterwards
    int16_t length;
  };
  const std::string tab_and_nul("\t\0 ", 3);
  const std::vector<Case> cases = {
      {"empty", "", 3, "", 0},
      {"flags 0", "  AB  ", 0, "  AB  ", 6},
      {"leading blanks, kept tail shows", "  SAMPLE.DAT", 3, "SAMPLE.DATAT", 10},
      {"trailing blanks only", "SAMPLE.DAT  ", 3, "SAMPLE.DAT  ", 10},
      {"no blanks at either end", "ABCDEFGHIJKL", 3, "ABCDEFGHIJKL", 12},
      {"blanks inside stay", " MY FILE.DAT", 3, "MY FILE.DATT", 11},
      {"leading only keeps trailing blanks", "  AB  ", 1, "AB    ", 4},
      {"trailing only", "  AB  ", 2, "  AB  ", 4},
      {"high bits are ignored", "  AB  ", static_cast<int16_t>(0x0100 | 2), "  AB  ", 4},
      {"no low bits set", "  AB  ", static_cast<int16_t>(0x0100), "  AB  ", 6},
      {"control characters are blanks", std::string("\x01\x1f") + "X" + tab_and_nul, 3,
       std::string("X\x1f") + "X" + tab_and_nul, 1},
      {"codes above 127 are not blanks", "\xff\xb0 ", 3, "\xff\xb0 ", 2},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    int16_t flags = c.flags;
    int16_t length = -1;
    TrimBlanks(text, flags, length);
    EXPECT_EQ(length, c.length) << c.name;
    EXPECT_EQ(text, c.after) << c.name;
    EXPECT_EQ(flags, c.flags) << c.name << ": flags are only read";
  }
}

TEST(TrimBlanksTest, AllBlankTextGivesZeroAndStaysUnchanged) {
  const std::vector<std::string> texts = {"   ", std::string("\t\t", 2), std::string(4, '\0'),
                                          std::string(" \t\0 ", 4)};
  for (const std::string& original : texts) {
    for (int16_t flags : {1, 2, 3}) {
      std::string text = original;
      int16_t flags_in = flags;
      int16_t length = -1;
      TrimBlanks(text, flags_in, length);
      EXPECT_EQ(length, 0) << "flags " << flags;
      EXPECT_EQ(text, original) << "flags " << flags;
    }
  }
}

}  // namespace
}  // namespace corvan
