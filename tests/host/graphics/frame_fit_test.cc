// Frames fitted to a terminal's character cells: grown by pixel centres,
// shrunk keeping every lit pixel, so that glyphs stay readable in cells
// smaller than the PC's.
#include "host/graphics/frame_fit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "console/frame.h"
#include "console/screen.h"
#include "host/graphics/font_file.h"

namespace corvan {
namespace {

TEST(FitFrameTest, GrowsByCentresAndShrinksKeepingEveryLitPixel) {
  const Frame source{4, 2, {1, 0, 0, 0, 0, 0, 7, 7}};
  struct Case {
    const char* name;
    int width, height;
    std::vector<uint8_t> pixels;
  };
  const std::vector<Case> cases = {
      {"same size", 4, 2, source.pixels},
      {"twice as wide", 8, 2, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 7, 7, 7}},
      {"half as wide: any lit pixel lights", 2, 2, {1, 0, 0, 7}},
      {"one pixel: the commonest lit colour", 1, 1, {7}},
      {"half as high", 4, 1, {1, 0, 7, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FitFrame(source, c.width, c.height).pixels, c.pixels);
  }
}

// Cells smaller than the PC's (xterm's default 6x13 font): every letter
// and digit still lights wherever its strokes were, and no two of them
// look alike, where dropping pixel rows and columns made "P" read "T".
TEST(FitFrameTest, GlyphsShrunkToSmallCellsStayReadable) {
  const ConsoleFont* font = SystemFont(14);
  ASSERT_NE(font, nullptr);
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  Screen screen;
  screen.SetMode(9);
  for (size_t i = 0; i < letters.size(); ++i) {
    screen.Put(1, static_cast<int>(i) + 1, {static_cast<uint8_t>(letters[i]), 15});
  }
  const Frame frame = ComposeFrame(screen, *font);
  for (const auto& [width, height] :
       std::vector<std::pair<int, int>>{{6, 13}, {7, 13}, {6, 12}, {7, 9}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    const Frame small = FitFrameToCells(frame, width, height);
    ASSERT_EQ(small.width, 80 * width);
    std::set<std::vector<uint8_t>> looks;
    for (size_t i = 0; i < letters.size(); ++i) {
      std::vector<uint8_t> look;
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
          look.push_back(small.At(static_cast<int>(i) * width + x, y));
      }
      looks.insert(look);
    }
    EXPECT_EQ(looks.size(), letters.size()) << "two glyphs look alike";
    for (int y = 0; y < 14; ++y) {
      for (int x = 0; x < static_cast<int>(letters.size()) * 8; ++x) {
        if (frame.At(x, y) == 0) continue;
        // The target pixel whose block holds the source pixel.
        const int target_x = ((x + 1) * small.width + frame.width - 1) / frame.width - 1;
        const int target_y = ((y + 1) * small.height + frame.height - 1) / frame.height - 1;
        EXPECT_NE(small.At(target_x, target_y), 0) << "lost pixel " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace corvan
