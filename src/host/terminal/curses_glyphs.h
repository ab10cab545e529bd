// How the PC's cells look through ncursesw: the locale's character set
// (exact glyphs in UTF-8, narrow forms otherwise), the colour pairs of the
// 16 PC colours on the terminal's colours (fixed 256-colour indexes nearest
// the PC palette, the ANSI colours in PC order, or bold for 8-15), and
// blinking for attributes 16-31.
#pragma once

#include <curses.h>

#include <cstdint>

namespace corvan {

// Follows the user's locale for the character set and the messages; true
// when its characters are UTF-8.
bool FollowLocale();

// Starts colours on a terminal that has them: pair 0 the blank cell's
// colours, pairs 1-16 the PC colours on black.
void StartPcColours();

// The attributes and colour pair that show a text attribute.
void GlyphLook(uint8_t attribute, attr_t& attributes, short& pair);

// One character in the colour (and blinking) of a text attribute.
cchar_t Glyph(char32_t code_point, uint8_t attribute);

}  // namespace corvan
