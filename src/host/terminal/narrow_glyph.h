// The glyphs of a terminal whose locale is not UTF-8: box drawing through
// the terminal's own line-drawing set (double lines become its single
// lines), shades and blocks as its checkerboard and block, every other PC
// character as its nearest ASCII form and braille art as dots of ASCII. No
// byte it gives is a control of the terminal (nothing from 0x80 to 0x9F).
#pragma once

#include <curses.h>

namespace corvan {

// The curses character (line-drawing or ASCII) showing code_point, which
// is the glyph of a CP437 byte or a braille pattern.
chtype NarrowGlyph(char32_t code_point);

}  // namespace corvan
