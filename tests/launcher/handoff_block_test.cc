// The hand-off block: its environment form parsed, and a formatted block
// read back unchanged.
#include "launcher/handoff_block.h"

#include <string>

#include "gtest/gtest.h"

namespace corvan {
namespace {

TEST(HandOffTest, ParsesTheEnvironmentForm) {
  struct Case {
    const char* value;
    HandOffBlock expected;
  };
  const HandOffBlock none;
  const std::vector<Case> cases = {
      {"96,10:15:00,0", {96, "10:15:00", 0}},
      {"69,,7", {69, "", 7}},
      {"-32768,x,32767", {-32768, "x", 32767}},
      {"0,a,b,c,5", {0, "a,b,c", 5}},  // the text lies between the first and last comma
      {"5,        ,0", {5, "        ", 0}},
      {nullptr, none},
      {"", none},
      {"96", none},
      {"96,10:15:00", none},     // one comma only
      {"96,123456789,0", none},  // text of nine characters
      {"96,10:15\t00,0", none},  // unprintable character
      {"abc,10:15:00,0", none},
      {"96,10:15:00,", none},
      {"32768,x,0", none},  // beyond 16 bits
      {"+96,x,0", none},
      {" 96,x,0", none},
      {"96,x,0 ", none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseHandOff(c.value), c.expected) << (c.value ? c.value : "(unset)");
  }
}

TEST(HandOffTest, FormattedBlockReadsBackUnchanged) {
  for (const HandOffBlock& block :
       {HandOffBlock{69, "23:59:59", 0}, HandOffBlock{-1, "", -7}, HandOffBlock{96, "a,b", 3}}) {
    EXPECT_EQ(ParseHandOff(FormatHandOff(block).c_str()), block);
  }
}

}  // namespace
}  // namespace corvan
