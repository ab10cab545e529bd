// The input framer: the terminal's answers read whole.
#include "host/terminal/input_framer.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvan {
namespace {

TEST(InputFramerTest, ReadsAnswersWhole) {
  const std::vector<InputPiece> pieces =
      FrameInput("\x1b[?63;1;4c\x1b[6;99999999999;8t\x1b_Gi=31;OK\x1b\\", true);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].kind, InputPiece::Kind::kSequence);
  EXPECT_EQ(pieces[0].sequence.private_marker, '?');
  EXPECT_EQ(pieces[0].sequence.parameters, (std::vector<int>{63, 1, 4}));
  EXPECT_EQ(pieces[0].sequence.final_byte, 'c');
  EXPECT_EQ(pieces[1].sequence.parameters, (std::vector<int>{6, kParameterLimit, 8}));
  EXPECT_EQ(pieces[2].kind, InputPiece::Kind::kString);
  EXPECT_EQ(pieces[2].introducer, '_');
  EXPECT_EQ(pieces[2].text, "Gi=31;OK");
}

}  // namespace
}  // namespace corvan
