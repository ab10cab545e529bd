// The sheet geometry: lines and margins for common paper sizes.
#include "print/sheet_layout.h"

#include <vector>

#include "gtest/gtest.h"
#include "print/page_layout.h"

namespace corvan {
namespace {

// Each case gives the paper in points and the layout expected. Lines are the height over the fixed
// 12-point pitch, rounded down but at least one. The 80 print columns take 7.2 points each unless
// the sheet is narrower than 576 points; then they shrink to fill it with no margin (A5: 419.528 /
// 80 = 5.244).
TEST(SheetLayoutTest, PaperSizesGiveLinesAndMargins) {
  struct Case {
    const char* paper;
    double width_pt, height_pt;
    int lines;
    double column_pitch_pt, left_pt;
  };
  const std::vector<Case> cases = {
      {"letter", 612, 792, 66, 7.2, 18},
      {"a4", 595.276, 841.89, 70, 7.2, 9.638},
      {"legal", 612, 1008, 84, 7.2, 18},
      {"a5 (narrower than 80 columns)", 419.528, 595.276, 49, 5.244, 0},
      {"a strip lower than a line", 612, 5, 1, 7.2, 18},
  };
  for (const Case& c : cases) {
    const SheetLayout sheet = LayOutSheet(c.width_pt, c.height_pt);
    EXPECT_EQ(sheet.lines_per_page, c.lines) << c.paper;
    EXPECT_NEAR(sheet.column_pitch_pt, c.column_pitch_pt, 0.001) << c.paper;
    EXPECT_NEAR(sheet.left_pt, c.left_pt, 0.001) << c.paper;
    EXPECT_NEAR(sheet.left_pt * 2 + sheet.column_pitch_pt * kPrintColumns, c.width_pt, 0.001)
        << c.paper;
    EXPECT_NEAR(sheet.line_pitch_pt, 12, 0.001) << c.paper;
    EXPECT_GE(sheet.top_pt, 0) << c.paper;
    // A 5-point strip can't centre one 12-point line with a non-negative top, so only top ≥ 0 is
    // checked for it.
    if (c.height_pt >= 12) {
      EXPECT_NEAR(sheet.top_pt * 2 + 12 * sheet.lines_per_page, c.height_pt, 0.001) << c.paper;
    }
  }
}

}  // namespace
}  // namespace corvan
