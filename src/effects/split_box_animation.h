// The split-box animation, the second graphics effect of the exit screen.
// The 640x330 drawing area is split into a left and a right half; both are
// outlined frame after frame, each pair moved 6 pixels further in and drawn
// in the next colour, until the left box's left edge reaches the middle.
// Nothing is erased: every outline stays under the later ones. Each frame is
// shown and followed by a short pause.
#pragma once

#include "console/console.h"

namespace corvan {

// The pause after each frame.
inline constexpr int kSplitBoxFramePause_ms = 15;

// Draws the 54 frames of the animation.
void SplitBoxAnimation(Console& console);

}  // namespace corvan
