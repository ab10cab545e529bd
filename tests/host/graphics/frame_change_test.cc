// Frames sent by change: the changed rectangle of two frames holds every
// changed pixel and no more.
#include "host/graphics/frame_change.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/frame.h"

namespace corvan {
namespace {

// "Two corners" spans x 1 to 7 and y 0 to 3, so its rectangle is 7x4; frames that do not differ
// give no rectangle at all.
TEST(ChangedRectTest, HoldsEveryChangedPixelAndNoMore) {
  const Frame blank{8, 4, std::vector<uint8_t>(32, 0)};
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> changed;
    std::optional<PixelRect> expected;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, std::nullopt},
      {"one pixel", {{3, 2}}, PixelRect{3, 2, 1, 1}},
      {"two corners", {{7, 0}, {1, 3}}, PixelRect{1, 0, 7, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frame next = blank;
    // Pixel (x, y) sits at y * 8 + x in a frame 8 wide.
    for (const auto& [x, y] : c.changed) next.pixels[y * 8 + x] = 12;
    EXPECT_EQ(ChangedRect(blank, next), c.expected);
    if (c.expected) {
      const Frame part = CropFrame(next, *c.expected);
      // The crop shifts pixels by the rectangle's origin, so the first changed one still reads 12
      // there.
      EXPECT_EQ(part.At(c.changed[0].first - c.expected->x, c.changed[0].second - c.expected->y),
                12);
    }
  }
  // A frame of another height counts as changed throughout, so the rectangle is the whole 8x5 new
  // frame.
  const Frame taller{8, 5, std::vector<uint8_t>(40, 0)};
  EXPECT_EQ(ChangedRect(blank, taller), (PixelRect{0, 0, 8, 5}));
}

}  // namespace
}  // namespace corvan
