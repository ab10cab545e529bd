// The split-box animation: the rectangle lists of its 54 frames as
// recorded from DrawRect, with a pause after each, and its landmarks.
#include "effects/split_box_animation.h"

#include <vector>

#include "console/console.h"
#include "gtest/gtest.h"
#include "rect_bench.h"

namespace corvan {
namespace {

using corvan::testing::Bench;

TEST(SplitBoxAnimationTest, Draws54FramesWithAPauseAfterEach) {
  Bench bench(9);
  SplitBoxAnimation(bench.console);
  const std::vector<RectCall>& rects = bench.rects;
  // Each frame makes two DrawRect calls, left box then right, so 54 frames record 108 rectangles
  // in that order.
  ASSERT_EQ(rects.size(), 108u);
  EXPECT_EQ(bench.host.pauses_ms(), std::vector<int>(54, kSplitBoxFramePause_ms));
  for (size_t k = 0; k < 54; ++k) {
    // Each frame moves both boxes 6 pixels further in on every side; by frame 53 (d = 318) the x
    // and y ends have crossed.
    const int16_t d = static_cast<int16_t>(6 * k);
    // Colours cycle through 9 to 14 starting at 13: frame 0 gives 9 + 4 = 13, frame 1 gives 14,
    // and frame 2 wraps to 9.
    const int16_t colour = static_cast<int16_t>(9 + (k + 4) % 6);
    EXPECT_EQ(rects[2 * k], (RectCall{d, d, static_cast<int16_t>(320 - d),
                                      static_cast<int16_t>(329 - d), colour}))
        << "left box of frame " << k;
    EXPECT_EQ(rects[2 * k + 1],
              (RectCall{static_cast<int16_t>(320 + d), d, static_cast<int16_t>(639 - d),
                        static_cast<int16_t>(329 - d), colour}))
        << "right box of frame " << k;
  }
  // Even after the ends cross, every coordinate must stay within the 640x330 area the first frame
  // covers.
  for (const RectCall& rect : rects) {
    for (int16_t x : {rect.x1, rect.x2}) EXPECT_TRUE(x >= 0 && x <= 639) << x;
    for (int16_t y : {rect.y1, rect.y2}) EXPECT_TRUE(y >= 0 && y <= 329) << y;
  }
}

TEST(SplitBoxAnimationTest, Landmarks) {
  Bench bench(9);
  SplitBoxAnimation(bench.console);
  struct Landmark {
    size_t k;
    RectCall left, right;
  };
  // Frames 26 to 28 straddle the crossing: at frame 27 the left box's x2 (158) falls below its x1
  // (162).
  const Landmark landmarks[] = {
      {0, {0, 0, 320, 329, 13}, {320, 0, 639, 329, 13}},
      {1, {6, 6, 314, 323, 14}, {326, 6, 633, 323, 14}},
      {26, {156, 156, 164, 173, 9}, {476, 156, 483, 173, 9}},
      {27, {162, 162, 158, 167, 10}, {482, 162, 477, 167, 10}},
      {28, {168, 168, 152, 161, 11}, {488, 168, 471, 161, 11}},
      {53, {318, 318, 2, 11, 12}, {638, 318, 321, 11, 12}},
  };
  for (const Landmark& landmark : landmarks) {
    EXPECT_EQ(bench.rects[2 * landmark.k], landmark.left) << "frame " << landmark.k;
    EXPECT_EQ(bench.rects[2 * landmark.k + 1], landmark.right) << "frame " << landmark.k;
  }
  // Nothing is erased: the first frame's shared column stays under the rest.
  EXPECT_EQ(bench.console.screen().Pixel(320, 0), 13);
  // A second run draws the same frames again.
  const std::vector<RectCall> first = bench.rects;
  // Cleared so the comparison sees only the second run's calls, on the same console as before.
  bench.rects.clear();
  SplitBoxAnimation(bench.console);
  EXPECT_EQ(bench.rects, first);
}

}  // namespace
}  // namespace corvan
