// Readable pictures of the screen model: its characters as 25 lines of
// UTF-8 text, and its attributes as 25 lines with one mark per cell, so that
// a whole expected screen can be written down and compared as text.
#pragma once

#include <string>

#include "console/screen.h"

namespace corvan {

// The 25 rows of characters, each 80 glyphs long and ended by a newline.
std::string ScreenCharacters(const Screen& screen);

// The 25 rows of attributes, one mark per cell and a newline after each row:
// '.' for a blank cell (a space in the blank attribute), otherwise the
// foreground colour as a hex digit 0-F on background 0, or '*' for any
// attribute with a background or the blink bit.
std::string ScreenAttributes(const Screen& screen);

}  // namespace corvan
