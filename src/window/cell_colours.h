// The PC colour of a terminal cell's colour. The window gives the program
// TERM=xterm-256color, whose entry every system has; the program then shows
// the PC colours 0-15 as 16 fixed, distinct 256-colour indexes, which map
// back exactly. Other programs run in the window get the ANSI colours as
// the PC's 16, and any other colour as the nearest PC colour.
#pragma once

#include <vterm.h>

#include <cstdint>

#include "console/frame.h"

namespace corvan::window {

// The TERM the child runs with.
inline constexpr char kTerm[] = "xterm-256color";

// The PC colour (0-15) of a cell colour; the terminal's default colours are
// the PC's light grey on black.
uint8_t PcColour(const VTermColor& colour);

// The PC colour nearest an RGB colour.
uint8_t NearestPcColour(const Rgb& rgb);

}  // namespace corvan::window
