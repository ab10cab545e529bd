// The frames of the split-box animation.
#include "effects/split_box_animation.h"

#include <cstdint>

namespace corvan {
namespace {

// How far the x coordinates move per frame, in single precision; a whole
// number plus or minus this step always rounds to a move of exactly 6.
constexpr float kStepX = 6.4f;

// The nearest whole number to x moved by step, halves away from zero (as
// lround, without the maths library). The fraction is exact at these sizes.
int16_t MoveX(int16_t x, float step) {
  const float moved = static_cast<float>(x) + step;
  int whole = static_cast<int>(moved);  // towards zero
  const float fraction = moved - static_cast<float>(whole);
  if (fraction >= 0.5f) ++whole;
  if (fraction <= -0.5f) --whole;
  return static_cast<int16_t>(whole);
}

}  // namespace

// Draws both boxes of every frame, moving them in and cycling the colour.
void SplitBoxAnimation(Console& console) {
  int16_t colour = 13;
  int16_t x1 = 0, x2a = 320, x1b = 320, x2b = 639;
  int16_t y1 = 0, y2 = 329;
  while (x1 < 319.5 || y1 < 164.5) {
    console.DrawRect(x1, y1, x2a, y2, colour);
    console.DrawRect(x1b, y1, x2b, y2, colour);
    ++colour;
    x1 = MoveX(x1, kStepX);
    x2b = MoveX(x2b, -kStepX);
    x2a = MoveX(x2a, -kStepX);
    x1b = MoveX(x1b, kStepX);
    y1 = static_cast<int16_t>(y1 + 6);
    y2 = static_cast<int16_t>(y2 - 6);
    console.Pause(kSplitBoxFramePause_ms);
    if (colour > 14) colour = 9;
  }
}

}  // namespace corvan
