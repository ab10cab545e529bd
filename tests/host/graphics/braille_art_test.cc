// Braille art: each cell's pixel block as braille dots in its commonest
// colour, in the 8x14 and 8x8 cells.
#include "host/graphics/braille_art.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/frame.h"

namespace corvan {
namespace {

TEST(BrailleTest, MapsPixelBlocksToDotsInTheCommonestColour) {
  struct Pixel {
    int x, y;
    uint8_t colour;
  };
  struct Case {
    const char* name;
    int16_t mode;
    std::vector<Pixel> pixels;  // relative to cell (2, 3)
    BrailleCell expected;
  };
  const std::vector<Case> cases = {
      {"empty", 9, {}, {0x2800, 0}},
      {"top left", 9, {{0, 0, 9}}, {0x2801, 9}},
      {"bottom right", 9, {{7, 13, 12}}, {0x2880, 12}},
      {"second dot row starts at y 3", 9, {{4, 3, 10}}, {0x2810, 10}},
      {"third dot row starts at y 7", 9, {{3, 7, 10}}, {0x2804, 10}},
      {"fourth dot row starts at y 10", 9, {{0, 10, 10}}, {0x2840, 10}},
      {"commonest colour",
       9,
       {{0, 0, 9}, {1, 0, 9}, {2, 0, 9}, {7, 13, 12}, {6, 13, 12}},
       {0x2881, 9}},
      {"a tie goes to the lower colour", 9, {{0, 0, 12}, {7, 0, 11}}, {0x2809, 11}},
      {"full block",
       9,
       {{0, 0, 14},
        {4, 0, 14},
        {0, 4, 14},
        {4, 4, 14},
        {0, 8, 14},
        {4, 8, 14},
        {0, 12, 14},
        {4, 12, 14}},
       {0x28FF, 14}},
      {"8x8 cells: second dot row starts at y 2", 2, {{0, 2, 13}}, {0x2802, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    screen.SetMode(c.mode);
    const int height = screen.cell_height();
    for (const Pixel& pixel : c.pixels)
      screen.SetPixel(16 + pixel.x, height + pixel.y, pixel.colour);
    screen.SetPixel(15, height, 15);  // a lit pixel of the cell to the left
    EXPECT_EQ(BrailleForCell(screen, 2, 3), c.expected);
  }
}

}  // namespace
}  // namespace corvan
